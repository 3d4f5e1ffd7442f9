#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>

namespace sorvik {

// A confirmation: a title, a text, "Cancel" (or `cancelText`; rejects) and
// one action button in `actionColour` (accepts).
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &text, const QString &actionText,
        const QColor &actionColour, QWidget *parent = nullptr,
        const QString &cancelText = QStringLiteral("Cancel"));
};

// Shows a ConfirmDialog over the main window. True only when its action
// button closed it; any other way of closing counts as false.
QCoro::Task<bool> askConfirmation(QString title, QString text, QString actionText, QColor actionColour,
    QString cancelText = QStringLiteral("Cancel"));

} // namespace sorvik
