#pragma once

#include <QDialog>

class QLineEdit;

namespace sorvik::settings {

// Asks before the workspace reset. "Delete Everything" accepts only once the
// field holds the confirmation word; otherwise the dialog stays open.
class ResetWorkspaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ResetWorkspaceDialog(QWidget *parent = nullptr);

private:
    void confirm();

    QLineEdit *m_word = nullptr;
};

} // namespace sorvik::settings
