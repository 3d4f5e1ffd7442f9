#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace sorvik::staff {

// Asks for the owner account's password before the PIN screen hands the
// counter over to the owner: a signed-in machine alone proves nothing about
// who stands at it.
class OwnerPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OwnerPasswordDialog(QWidget *parent = nullptr);

private:
    void confirm();

    QLineEdit *m_password = nullptr;
};

// The typed password, or nothing when the dialog was cancelled.
QCoro::Task<std::optional<QString>> askOwnerPassword();

} // namespace sorvik::staff
