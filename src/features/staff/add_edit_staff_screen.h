#pragma once

#include "core/staff/staff_member.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sorvik {

// The staff editor: a new member of the current company (no record) or the
// given one. Closes with true after a save or a delete. Whoever may not edit
// settings sees only "Access Denied".
class AddEditStaffScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AddEditStaffScreen(
        std::optional<staff::StaffMember> staffMember = std::nullopt, QWidget *parent = nullptr);

    bool isEditing() const { return m_staffMember.has_value(); }
    bool isBusy() const { return m_busy; }
    bool isAccessDenied() const { return m_denied; }
    const QString &role() const { return m_role; }
    const QJsonObject &permissionMap() const { return m_permissions; }

    // Sets the role and fills every toggle from its preset.
    void applyRolePreset(const QString &role);
    QCoro::Task<void> saveStaffForm();
    QCoro::Task<void> deleteStaffMember();

private:
    void buildDenied();
    void buildEditor();
    QWidget *buildBar(const QString &title, bool withDelete);
    QWidget *buildPermRow(const QString &area, const QStringList &actions);
    void setAction(const QString &area, const QString &action, bool value);
    void showPermissions();
    void setBusy(bool busy);

    std::optional<staff::StaffMember> m_staffMember;
    bool m_denied = false;
    bool m_busy = false;
    QString m_role;
    QJsonObject m_permissions;

    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_emailField = nullptr;
    QLineEdit *m_pinField = nullptr;
    QComboBox *m_roleBox = nullptr;
    QPushButton *m_saveButton = nullptr;
    QProgressBar *m_saveSpinner = nullptr;
    QHash<QString, QPushButton *> m_chips; // "area/action"
};

} // namespace sorvik

using sorvik::AddEditStaffScreen;
