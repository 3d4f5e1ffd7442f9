#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>

namespace sorvik::staff {

// "Remove Staff?" with "Delete <name>?", "CANCEL" and a red "DELETE".
class RemoveStaffDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RemoveStaffDialog(const QString &name, QWidget *parent = nullptr);
};

// True only when "DELETE" closed the dialog.
QCoro::Task<bool> confirmStaffRemoval(QString name);

} // namespace sorvik::staff
