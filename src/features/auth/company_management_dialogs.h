#pragma once

#include <QDialog>

class QLineEdit;

namespace sorvik {

// "Rename Workspace": closes (through the navigator) with the trimmed new
// name on "SAVE", with nothing on "Cancel"; "SAVE" on a blank field does nothing.
class RenameWorkspaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RenameWorkspaceDialog(const QString &displayName, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }

private:
    void save();

    QLineEdit *m_name = nullptr;
};

} // namespace sorvik
