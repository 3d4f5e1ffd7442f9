#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sorvik {

// "Add New Workspace": a name, a business category and "CREATE WORKSPACE".
// Shown as a bottom sheet; it closes with true once the company is stored,
// and keeps its input after a failure (shown in a snack bar).
class AddWorkspaceSheet : public QWidget
{
    Q_OBJECT
public:
    // `chooser` is the screen under the sheet; the sheet reacts to a finished
    // insert only while both are still shown.
    AddWorkspaceSheet(std::optional<QString> userId, QWidget *chooser, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QComboBox *categoryBox() const { return m_category; }
    QPushButton *createButton() const { return m_create; }
    bool isCreating() const { return m_creating; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void create();
    void setCreating(bool creating);

    std::optional<QString> m_userId;
    QPointer<QWidget> m_chooser;
    QLineEdit *m_name = nullptr;
    QComboBox *m_category = nullptr;
    QPushButton *m_create = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_creating = false;
};

} // namespace sorvik
