#pragma once

#include <QDialog>

namespace sorvik {

// A confirmation: a title, a text, "Cancel" (false) and one action button
// (true). Closing it any other way counts as false.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &text, const QString &actionText, const QColor &actionColour,
                  QWidget *parent = nullptr);

Q_SIGNALS:
    void answered(bool confirmed);
};

} // namespace sorvik
