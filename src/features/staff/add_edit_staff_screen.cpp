/*
 * Lets a user with the settings edit right add a staff member or change an existing one. The role
 * and the permission map are kept as members. Picking a role replaces the map and redraws the
 * chips, while a click on a chip changes one entry in the map, and saving sends the map rather
 * than the state of the buttons. Save and delete are coroutines that wait for the backend, so they
 * check that the screen is still shown before touching it again.
 */
#include "features/staff/add_edit_staff_screen.h"

#include "core/debug_log.h"
#include "features/staff/remove_staff_dialog.h"
#include "features/staff/staff_form.h"
#include "features/staff/staff_permission_map.h"
#include "features/staff/staff_writes.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

// Joins the two parts into one map key, for example settings/edit. showPermissions() splits the
// key at the slash again, so neither part may contain one.
QString chipKey(const QString &area, const QString &action)
{
    return area + u'/' + action;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    theme::setRole(label, "addEditStaffScreenLabel");
    return label;
}

QLineEdit *field(const QString &objectName, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumHeight(36);
    return edit;
}

// Adding the input to the layout moves it into the new box, whatever parent it was created with,
// so caption and field move and are deleted together.
QWidget *labelled(const QString &label, QWidget *input, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(label, box));
    layout->addWidget(input);
    return box;
}

} // namespace

AddEditStaffScreen::AddEditStaffScreen(std::optional<staff::StaffMember> staffMember, QWidget *parent)
    : QWidget(parent)
    , m_staffMember(std::move(staffMember))
{
    setObjectName(u"AddEditStaffScreen"_s);
    const staff::StaffMember member = m_staffMember.value_or(staff::StaffMember());
    // The default role applies both to a new member and to a stored one whose role is empty.
    m_role = member.role.isEmpty() ? staff::kDefaultRole : member.role;
    // No preset at opening: what is stored, else everything off.
    m_permissions = staff::permissionsFromStored(member.permissions);

    // Checked once, at opening. Without the right, the editor's fields and chips are never
    // created, which is why saving and deleting test m_denied before they use any of them.
    m_denied = !StaffPermissions::hasAccess(u"settings"_s, u"edit"_s);
    if (m_denied)
        buildDenied();
    else
        buildEditor();
}

QWidget *AddEditStaffScreen::buildBar(const QString &title, bool withDelete)
{
    QList<QWidget *> actions;
    if (withDelete) {
        auto *remove = new QToolButton;
        remove->setObjectName(u"deleteStaffButton"_s);
        remove->setIcon(QIcon(u":/images/sales_icon_delete.svg"_s));
        remove->setToolTip(u"Delete"_s);
        theme::setRole(remove, "addEditStaffScreenRemove");
        connect(remove, &QToolButton::clicked, this, [this] { deleteStaffMember(); });
        actions << remove;
    }
    return ui::makeEditorHeader(this, title, QString(), actions);
}

void AddEditStaffScreen::buildDenied()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccessDeniedPage(buildBar(isEditing() ? u"Edit Staff"_s : u"New Staff"_s, false),
        u"You don't have permission to manage staff."_s));
}

void AddEditStaffScreen::buildEditor()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildBar(isEditing() ? u"Edit Staff Role"_s : u"New Staff Member"_s, isEditing()));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(10);

    const staff::StaffMember member = m_staffMember.value_or(staff::StaffMember());

    // 1. Profile.
    layout->addWidget(heading(u"STAFF PROFILE"_s, body));
    m_nameField = field(u"staffNameField"_s, QString(), body);
    m_nameField->setText(member.name);
    layout->addWidget(labelled(u"Full Name *"_s, m_nameField, body));
    auto *loginRow = new QHBoxLayout;
    m_emailField = field(u"staffEmailField"_s, u"staff@example.com"_s, body);
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_emailField->setText(member.userEmail);
    loginRow->addWidget(labelled(u"Staff Email (Required for Login)"_s, m_emailField, body), 2);
    // Starts empty in both modes: a stored PIN is never shown.
    m_pinField = field(u"staffPinField"_s, u"4 digits"_s, body);
    m_pinField->setEchoMode(QLineEdit::Password);
    // Room for blanks around the four digits: the form trims them.
    m_pinField->setMaxLength(16);
    m_pinField->setInputMethodHints(Qt::ImhDigitsOnly);
    loginRow->addWidget(labelled(u"Login PIN *"_s, m_pinField, body), 1);
    layout->addLayout(loginRow);

    // 2. Role preset.
    layout->addSpacing(8);
    layout->addWidget(heading(u"ROLE PRESET"_s, body));
    m_roleBox = new QComboBox(body);
    m_roleBox->setObjectName(u"staffRoleBox"_s);
    m_roleBox->addItems(staff::staffRoles());
    if (m_roleBox->findText(m_role) < 0)
        m_roleBox->addItem(m_role); // a stored role the list does not offer is still shown
    // Set before the signal is connected, and textActivated fires on a user's choice and not on
    // this call. Opening a member therefore keeps the stored permissions and does not overwrite
    // them with the role's preset.
    m_roleBox->setCurrentText(m_role);
    // "activated" also fires when the current role is picked again, which re-applies it.
    connect(m_roleBox, &QComboBox::textActivated, this, &AddEditStaffScreen::applyRolePreset);
    layout->addWidget(m_roleBox);
    auto *note = new QLabel(
        u"Selecting a role auto-fills permissions below. You can still customise each toggle."_s, body);
    note->setWordWrap(true);
    theme::setRole(note, "addEditStaffScreenNote");
    layout->addWidget(note);

    // 3. Permissions.
    layout->addSpacing(8);
    layout->addWidget(heading(u"ACCESS PERMISSIONS"_s, body));
    for (const staff::PermissionArea &area : staff::permissionAreas())
        layout->addWidget(buildPermRow(area.key, area.actions));
    // Has to follow the loop above, which fills m_chips; before it there would be no chips to set.
    showPermissions();

    // 4. Save.
    layout->addSpacing(8);
    m_saveButton = new QPushButton(u"SAVE STAFF ROLE"_s, body);
    m_saveButton->setObjectName(u"saveStaffButton"_s);
    m_saveButton->setMinimumHeight(46);
    m_saveButton->setCursor(Qt::PointingHandCursor);
    theme::setRole(m_saveButton, "addEditStaffScreenSaveButton");
    // A layout inside the button keeps the spinner centred on it, so progress shows in the place
    // of the caption.
    auto *buttonLayout = new QHBoxLayout(m_saveButton);
    m_saveSpinner = new QProgressBar(m_saveButton);
    m_saveSpinner->setObjectName(u"saveSpinner"_s);
    m_saveSpinner->setRange(0, 0);
    m_saveSpinner->setTextVisible(false);
    m_saveSpinner->setFixedSize(60, 6);
    m_saveSpinner->hide();
    buttonLayout->addWidget(m_saveSpinner, 0, Qt::AlignCenter);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveStaffForm(); });
    layout->addWidget(m_saveButton);
    layout->addStretch(1);

    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    installFocusRelease(this);
}

QWidget *AddEditStaffScreen::buildPermRow(const QString &area, const QStringList &actions)
{
    auto *card = new QFrame;
    card->setObjectName(u"permCard_"_s + area);
    theme::setRole(card, "permCard");
    auto *layout = new QVBoxLayout(card);
    auto *title = new QLabel(area.toUpper(), card);
    theme::setRole(title, "addEditStaffScreenTitle");
    layout->addWidget(title);
    auto *chips = new QHBoxLayout;
    for (const QString &action : actions) {
        auto *chip = new QPushButton(action.toUpper(), card);
        chip->setObjectName(u"chip_%1_%2"_s.arg(area, action));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        theme::setRole(chip, "addEditStaffScreenChip");
        // The toggled signal also fires when code changes the chip, not just on a click. Code that
        // only wants to display the map must therefore block it, as showPermissions() does.
        connect(chip, &QPushButton::toggled, this,
            [this, area, action](bool checked) { setAction(area, action, checked); });
        m_chips.insert(chipKey(area, action), chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    layout->addLayout(chips);
    return card;
}

// A QJsonObject hands out its nested objects as copies, so the changed copy must be inserted back
// or the edit is lost. An area not yet in the map starts as an empty object and is added by the
// same insert.
void AddEditStaffScreen::setAction(const QString &area, const QString &action, bool value)
{
    QJsonObject actions = m_permissions.value(area).toObject();
    actions.insert(action, value);
    m_permissions.insert(area, actions);
}

void AddEditStaffScreen::showPermissions()
{
    for (auto it = m_chips.begin(); it != m_chips.end(); ++it) {
        const QStringList parts = it.key().split(u'/');
        const QJsonValue value = m_permissions.value(parts.at(0)).toObject().value(parts.at(1));
        // Without the blocker, unchecking a chip would call setAction() and write an explicit
        // false for an action the map does not mention, so merely showing the permissions would
        // change them.
        const QSignalBlocker quiet(it.value());
        // Only a real JSON true switches the chip on; a missing area, a missing action or a value
        // of another type shows as off.
        it.value()->setChecked(value.isBool() && value.toBool());
    }
}

// Replaces the whole map, so toggles customised earlier are lost, even when the same role is
// picked again.
void AddEditStaffScreen::applyRolePreset(const QString &role)
{
    m_role = role;
    m_permissions = staff::presetPermissions(role);
    // After a pick in the box the texts already match. The branch serves a call with another role,
    // and the blocker keeps the box's own signals from answering that change.
    if (m_roleBox && m_roleBox->currentText() != role) {
        const QSignalBlocker quiet(m_roleBox);
        m_roleBox->setCurrentText(role);
    }
    showPermissions();
}

void AddEditStaffScreen::setBusy(bool busy)
{
    m_busy = busy;
    // The denied page has no save button, so just the flag is kept there.
    if (!m_saveButton)
        return;
    m_saveButton->setEnabled(!busy);
    m_saveButton->setText(busy ? QString() : u"SAVE STAFF ROLE"_s);
    m_saveSpinner->setVisible(busy);
}

QCoro::Task<void> AddEditStaffScreen::saveStaffForm()
{
    if (m_denied || m_busy)
        co_return;
    staff::StaffForm form;
    form.name = m_nameField->text();
    form.email = m_emailField->text();
    form.pin = m_pinField->text();
    form.role = m_role;
    form.permissions = m_permissions;
    // The second argument is true for a new member, so the check can treat adding and editing
    // differently, for instance over the PIN field, which opens empty in both.
    if (const auto problem = staff::staffFormProblem(form, !isEditing())) {
        showSnackBar(this, *problem, SnackKind::Info);
        co_return;
    }

    // Without an open company there is nothing to write to.
    if (!AppGlobals::currentCompanyId)
        co_return;
    // Taken before the wait, while the screen certainly exists; afterwards it is the way to find
    // out whether it still does.
    QPointer<AddEditStaffScreen> self(this);
    setBusy(true);
    // Left empty for a new member, which is how saveStaff() can tell an addition from an edit.
    std::optional<QString> staffId;
    if (m_staffMember)
        staffId = m_staffMember->id;
    // Copied before the wait, so a company switch during the save does not redirect it.
    const QString companyId = *AppGlobals::currentCompanyId;
    auto saving = staff::saveStaff(form, staffId, companyId);
    const StepFailure failure { .describe = staff::staffFailureText };
    auto step = doneIfShown(this, std::move(saving), failure);
    // On success the pop comes last, because the screen may go away with it, and the message and
    // button need it still in place.
    if (co_await step) {
        showSnackBar(this, staff::kStaffSavedMessage, SnackKind::Success);
        setBusy(false);
        Navigator::instance().pop(this, true);
        co_return;
    }
    // Reached when the save did not complete or the screen is gone. If it is still shown, the
    // button is released so the user can try again with the form as it was.
    if (stillShown(self))
        setBusy(false);
}

QCoro::Task<void> AddEditStaffScreen::deleteStaffMember()
{
    // A member who has not been saved yet has no id to delete, so the function ends here for them.
    if (m_denied || !m_staffMember || !AppGlobals::currentCompanyId)
        co_return;
    QPointer<AddEditStaffScreen> self(this);
    // The dialog gets the name as it stands in the field, including an edit that has not been
    // saved.
    auto asking = staff::confirmStaffRemoval(m_nameField->text());
    const bool confirmed = co_await asking;
    // The dialog can stay open for any length of time, so the screen is checked before its members
    // are read below.
    if (!stillShown(self) || !confirmed)
        co_return;
    const QString staffId = m_staffMember->id;
    // Read after the dialog because the company may have been closed meanwhile; value_or avoids
    // dereferencing an empty optional.
    const QString companyId = AppGlobals::currentCompanyId.value_or(QString());
    // On a failure the row stays and so does the screen; it says why.
    auto removing = staff::deleteStaff(staffId, companyId);
    const StepFailure failure { .logContext = u"Error deleting staff: "_s,
        .describe = staff::staffFailureText };
    auto step = doneIfShown(this, std::move(removing), failure);
    if (co_await step)
        Navigator::instance().pop(this, true);
}

} // namespace sorvik
