/*
 * Drives the staff list and the staff editor through real clicks and key strokes, then checks the
 * rows in an embedded backend and signs in with the saved PINs. Each test gets a new backend,
 * company, window and navigator from init(), and cleanup() takes them down again. A typical test
 * opens the list, goes from there to the editor, saves, and waits for the list's staffLoaded
 * signal before it reads anything. Signing in sets the process-wide AppGlobals, and screens opened
 * afterwards are limited by the permissions found there.
 */
#include "backend/backend_client.h"
#include "core/pin/pin_hasher.h"
#include "core/preferences.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/staff/add_edit_staff_screen.h"
#include "features/staff/pin_login_controller.h"
#include "features/staff/staff_list_screen.h"
#include "features/staff/staff_permission_map.h"
#include "features/staff/staff_rows_model.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace sorvik;
using backend::Record;

// The staff list and editor against a real embedded backend, and what a
// member saved there can do on the PIN screen's controller.
class TestStaffScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::CompanyFixture> m_backend;
    std::unique_ptr<QWidget> m_window;
    // Not owned through this pointer. It is set anew by init() along with the window it is built
    // on, so it must not be used after cleanup().
    Navigator *m_nav = nullptr;
    // Id of the company the fixture created; rows are inserted and read back under it.
    QString m_company;

    // Pushes a new list and waits for its first load, so callers can read rows and cards at once.
    // QVERIFY leaves with a bare return and does not fit a function that returns a pointer, so
    // running out of time only warns and the caller's own checks have to fail.
    StaffListScreen *openList()
    {
        auto *list = new StaffListScreen;
        m_nav->push(list);
        if (!QTest::qWaitFor([list] { return !list->isLoading(); }, test::kWorkDeadlineMs))
            qWarning("the staff list kept loading");
        return list;
    }

    // Null when the top screen is no editor. Tests call it straight after a click without waiting,
    // so they count on the click itself having pushed the editor.
    AddEditStaffScreen *topEditor() const { return qobject_cast<AddEditStaffScreen *>(m_nav->topScreen()); }

    // Types key by key, so the text passes through the field's own input handling, which setText()
    // would skip. Clearing first matters on an edit, where the field already holds the stored
    // value. A failed QVERIFY2 leaves only this helper: the failure is recorded, but the calling
    // test runs on.
    static void fill(QWidget *screen, const char *field, const QString &text)
    {
        auto *edit = screen->findChild<QLineEdit *>(field);
        QVERIFY2(edit, field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    static void click(QWidget *screen, const char *name)
    {
        // Looked up as QAbstractButton because the names passed in belong to push buttons as well
        // as tool buttons, such as the one for deleting.
        auto *button = screen->findChild<QAbstractButton *>(name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Saves the top editor and waits until it has closed back to the list.
    void saveAndReturnTo(StaffListScreen *list)
    {
        AddEditStaffScreen *editor = topEditor();
        QVERIFY(editor);
        // The spy has to exist before the click, or a reload that finishes early would be missed
        // and the wait would run out.
        QSignalSpy reloaded(list, &StaffListScreen::staffLoaded);
        click(editor, "saveStaffButton");
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), test::kWorkDeadlineMs);
        // By the time the list has reloaded, the editor must already be off the stack. Callers
        // should not use their old editor pointer after this.
        QCOMPARE(m_nav->topScreen(), list);
    }

    // Reads the row from the backend and not from the list, so a test sees what was written and
    // not what a screen shows. single() expects exactly one row.
    Record storedRow(const QString &id) const
    {
        return sorvik::test::await(backend::backend().from("company_users").select().eq("id", id).single());
    }

    backend::Records storedRows() const
    {
        return sorvik::test::await(
            backend::backend().from("company_users").select().eq("company_id", m_company).execute());
    }

    // Writes a member straight to the table, past the editor and its validation. The PIN must
    // therefore be hashed by the caller, and the role is "Manager" whatever permissions are given.
    QString insertStaff(const QString &name, const QString &pin, const QJsonObject &permissions)
    {
        const Record row { { "company_id", m_company }, { "name", name }, { "role", "Manager" },
            { "pin", pin }, { "permissions", permissions } };
        return sorvik::test::await(backend::backend().from("company_users").insert(row).select("id").single())
            .value("id")
            .toString();
    }

    // One text of every card (the title by default), read from the list's view.
    static QStringList cardTexts(StaffListScreen *list, int role = Qt::DisplayRole)
    {
        QStringList titles;
        const QAbstractItemModel *rows = list->findChild<QListView *>("staffList")->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            titles << rows->index(row, 0).data(role).toString();
        return titles;
    }

    // Clicks the card in `row` of the list's view.
    static void clickCard(StaffListScreen *list, int row = 0)
    {
        auto *view = list->findChild<QListView *>("staffList");
        // After a save or a start the view may not be on screen yet, and its card rectangles mean
        // nothing until it is laid out.
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), test::kWorkDeadlineMs);
        const QRect card = view->visualRect(view->model()->index(row, 0));
        // visualRect() is in viewport coordinates and an item view takes its mouse events on the
        // viewport, so the click goes there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, card.center());
    }

    // Signs in with `digits` on the PIN screen's controller; true on success.
    bool signInWithPin(const QString &staffId, const QString &digits, QString *error = nullptr)
    {
        // Loads the staff, picks the member by id and enters the digits one at a time. There is no
        // submit step: the controller decides by itself once it has the digits. The controller is
        // gone on return, but a successful sign-in stays in AppGlobals for the rest of the test.
        PinLoginController controller(true);
        sorvik::test::await(controller.checkRememberedUser());
        int index = -1;
        for (int i = 0; i < controller.staff().size(); ++i) {
            if (controller.staff().at(i).id == staffId)
                index = i;
        }
        // An unlisted member gives false with `error` untouched, so a test that expects a refusal
        // should compare the message as well.
        if (index < 0)
            return false;
        controller.selectStaff(index);
        // Both spies come before the first key, since the last digit may bring the answer right
        // away.
        QSignalSpy signedIn(&controller, &PinLoginController::signedIn);
        QSignalSpy errors(&controller, &PinLoginController::errorMessage);
        for (const QChar digit : digits)
            controller.onKey(digit.digitValue());
        (void)QTest::qWaitFor(
            [&] { return !signedIn.isEmpty() || !errors.isEmpty(); }, test::kWorkDeadlineMs);
        // Either signal ends the wait. When neither arrives in time, the result is false and
        // `error` stays as it was.
        if (error && !errors.isEmpty())
            *error = errors.first().first().toString();
        return !signedIn.isEmpty();
    }

private slots:
    void initTestCase() { test::requireIsolatedHome(); }

    // The backend comes first because the screens talk to it as soon as they open. The plain
    // widget gives the navigator a bottom screen to push onto, and the window must be shown for
    // the isVisible() checks to hold.
    void init()
    {
        m_backend = std::make_unique<test::CompanyFixture>(
            test::CompanySetup { .name = QStringLiteral("Ravi Stores"),
                .prefs = test::TestBackend::Prefs::InFolder,
                .ownerEmail = QStringLiteral("owner@example.com") });
        m_company = m_backend->companyId();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 720);
        m_nav = new Navigator(m_window.get());
        m_nav->pushAndRemoveAll(new QWidget);
        m_window->show();
    }

    // Takes things down in reverse: the window goes while the backend its screens use still
    // exists. AppGlobals outlives a test, so without clearing it, a member signed in by one test
    // would restrict the next; the tests that press "ADD STAFF" would then find no button.
    void cleanup()
    {
        m_window.reset();
        AppGlobals::clearCompany();
        AppGlobals::clearStaff();
        m_backend.reset();
    }

    void newMemberSignsInWithItsPinOnly()
    {
        StaffListScreen *list = openList();
        QCOMPARE(list->staffRows().size(), 0);
        QVERIFY(list->findChild<QLabel *>("emptyStaffText")->isVisible());
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        AddEditStaffScreen *editor = topEditor();
        QVERIFY(editor);
        QVERIFY(!editor->isEditing());
        // A new member starts as "Cashier" with everything off.
        QCOMPARE(editor->role(), QStringLiteral("Cashier"));
        QCOMPARE(editor->permissionMap(), staff::uniformPermissionMap(false));
        fill(editor, "staffNameField", "Asha");
        fill(editor, "staffEmailField", "  Asha@Shop.IN ");
        fill(editor, "staffPinField", " 1234 "); // the blanks are trimmed
        // The Manager preset gives sales view, create and edit but not delete, so the click on the
        // next line turns delete on.
        editor->applyRolePreset("Manager");
        click(editor, "chip_sales_delete"); // a toggle changed by hand is saved as shown
        saveAndReturnTo(list);

        QCOMPARE(list->staffRows().size(), 1);
        QVERIFY(shownSnackBarTexts(list).contains(QStringLiteral("Staff saved!")));
        const QString id = list->staffRows().first().id;
        const Record row = storedRow(id);
        QVERIFY2(row.value("pin").toString().startsWith(QStringLiteral("pbkdf2_sha256$")),
            qPrintable(row.value("pin").toString()));
        QCOMPARE(row.value("user_email").toString(), QStringLiteral("asha@shop.in"));
        // Saving an email does not link the member to a user account.
        QVERIFY(row.value("user_id").isNull());
        QJsonObject expected = staff::presetPermissions("Manager");
        // value() returns a copy, so the changed sales object has to be put back into the map.
        QJsonObject sales = expected.value("sales").toObject();
        sales.insert("delete", true);
        expected.insert("sales", sales);
        QCOMPARE(row.value("permissions").toObject(), expected);

        QString error;
        // The wrong PIN goes first, so that the check for no active member is not blurred by an
        // earlier success.
        QVERIFY(!signInWithPin(id, "1235", &error));
        QCOMPARE(error, QStringLiteral("Invalid PIN. Try again."));
        QVERIFY(!AppGlobals::activeStaffId);
        QVERIFY(signInWithPin(id, "1234"));
        QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>(id));
        // The map the member works under is the stored one, including the toggle changed by hand,
        // and not the plain preset of the role.
        QCOMPARE(AppGlobals::activeStaffPermissions, expected);
    }

    void invalidFormsWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin");
        QTest::newRow("no PIN") << "Asha"
                                << "";
        QTest::newRow("three digits") << "Asha"
                                      << "123";
        QTest::newRow("a letter") << "Asha"
                                  << "12a4";
        QTest::newRow("no name") << " "
                                 << "1234";
    }

    void invalidFormsWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, pin);
        StaffListScreen *list = openList();
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        AddEditStaffScreen *editor = topEditor();
        fill(editor, "staffNameField", name);
        fill(editor, "staffPinField", pin);
        click(editor, "saveStaffButton");
        QTRY_VERIFY_WITH_TIMEOUT(shownSnackBarTexts(editor).contains(
                                     QStringLiteral("Name and a strict 4-digit PIN are required.")),
            test::kWorkDeadlineMs);
        // A write or a closing editor could still follow the message, so some quiet time passes
        // before checking that neither happened.
        test::stayQuietFor(50);
        QCOMPARE(m_nav->topScreen(), editor);
        QVERIFY(storedRows().isEmpty());
    }

    void editWithEmptyPinKeepsTheHash()
    {
        // Kept in a variable, since the check after saving compares the stored text with exactly
        // this hash.
        const QString hash = pin::hashPin("4321", 1000);
        const QString id = insertStaff("Meera", hash, staff::presetPermissions("Manager"));
        StaffListScreen *list = openList();
        QCOMPARE(cardTexts(list), QStringList { "Meera" });
        clickCard(list);
        AddEditStaffScreen *editor = topEditor();
        QVERIFY(editor && editor->isEditing());
        QCOMPARE(editor->findChild<QLineEdit *>("staffPinField")->text(), QString()); // never shown back
        fill(editor, "staffNameField", "Meera K");
        saveAndReturnTo(list);
        Record row = storedRow(id);
        QCOMPARE(row.value("name").toString(), QStringLiteral("Meera K"));
        QCOMPARE(row.value("pin").toString(), hash);
        QCOMPARE(cardTexts(list), QStringList { "Meera K" });

        // A new PIN replaces the hash with the new PIN's.
        clickCard(list);
        // The first editor closed when it saved, so the new one on top is fetched instead of
        // reusing `editor`.
        fill(topEditor(), "staffPinField", "9876");
        saveAndReturnTo(list);
        row = storedRow(id);
        QVERIFY(row.value("pin").toString() != hash);
        // The stored value must be a hash of the new PIN, which a mere difference from the old
        // hash would not show.
        QVERIFY(pin::verifyPin("9876", row.value("pin").toString()).matches);
    }

    void updateOfAGoneMemberIsAnError()
    {
        const QString id = insertStaff("Meera", pin::hashPin("4321", 1000), {});
        StaffListScreen *list = openList();
        clickCard(list);
        AddEditStaffScreen *editor = topEditor();
        // Removed only after the editor has opened, so the editor still believes the member exists
        // and its update finds no row to change.
        sorvik::test::await(backend::backend().from("company_users").remove().eq("id", id).execute());
        fill(editor, "staffNameField", "Meera K");
        click(editor, "saveStaffButton");
        // The click must already have made the editor busy, or this wait would end at once and the
        // message would be looked for too early.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isBusy(), test::kWorkDeadlineMs);
        QVERIFY(shownSnackBarTexts(editor).contains(
            QStringLiteral("Error: Exception: The staff member no longer exists.")));
        QVERIFY(!shownSnackBarTexts(editor).contains(QStringLiteral("Staff saved!")));
        QCOMPARE(m_nav->topScreen(), editor);
        // The typed name survives the failed save.
        QCOMPARE(editor->findChild<QLineEdit *>("staffNameField")->text(), QStringLiteral("Meera K"));
    }

    void viewOnlyIsStoredAsSubAdminAndShownAsBadge()
    {
        StaffListScreen *list = openList();
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        AddEditStaffScreen *editor = topEditor();
        fill(editor, "staffNameField", "Ravi");
        fill(editor, "staffPinField", "5555");
        auto *roles = editor->findChild<QComboBox *>("staffRoleBox");
        roles->setCurrentText("View Only");
        // setCurrentText() does not send textActivated, which QComboBox keeps for a choice made by
        // the user. Emitting it by hand makes the editor apply the role's preset.
        Q_EMIT roles->textActivated("View Only");
        QCOMPARE(editor->permissionMap(), staff::presetPermissions("View Only"));
        saveAndReturnTo(list);

        const staff::StaffMember member = list->staffRows().first();
        QCOMPARE(member.role, QStringLiteral("Sub Admin"));
        QCOMPARE(member.permissions.toObject(), staff::presetPermissions("Sub Admin"));
        // The same row gives "Sub Admin" as its role and "View Only" as its badge.
        QCOMPARE(cardTexts(list, staff::StaffRowsModel::BadgeRole), QStringList { "View Only" });
        // These are the eight areas of the preset in the sorted key order of the stored object;
        // the editor itself starts with sales.
        QCOMPARE(cardTexts(list, staff::StaffRowsModel::SummaryRole),
            QStringList {
                "DASHBOARD, EXPENSES, INVENTORY, PARTIES, PAYMENT_LOGS, PURCHASES, REPORTS, SALES" });

        // Opened again it shows the stored role and the stored toggles.
        clickCard(list);
        editor = topEditor();
        QCOMPARE(editor->role(), QStringLiteral("Sub Admin"));
        QCOMPARE(editor->findChild<QComboBox *>("staffRoleBox")->currentText(), QStringLiteral("Sub Admin"));
        QVERIFY(editor->findChild<QPushButton *>("chip_sales_view")->isChecked());
        QVERIFY(!editor->findChild<QPushButton *>("chip_sales_create")->isChecked());
    }

    void salesViewWithoutEditSeesTheEditorsRefusal()
    {
        QJsonObject permissions = staff::uniformPermissionMap(false);
        permissions.insert("sales",
            QJsonObject { { "view", true }, { "create", false }, { "edit", false }, { "delete", false } });
        const QString id = insertStaff("Asha", pin::hashPin("2468", 1000), permissions);
        // From here on the test runs as this member, whose only right is to view sales. Screens
        // must be created after the sign-in to be judged by it.
        QVERIFY(signInWithPin(id, "2468"));

        // Given an id, the screen opens for editing. No sale with this id was stored and nothing
        // is awaited, so the refusal must be in place right after construction.
        sales::AddSaleScreen editSale(QStringLiteral("some-sale-id"));
        auto *message = editSale.findChild<QLabel *>("accessDeniedMessage");
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("You don't have permission to edit sales."));

        // Without settings edit: no "ADD STAFF", and the staff editor refuses too.
        StaffListScreen *list = openList();
        QVERIFY(!list->addButton());
        // The card can still be opened without the right to edit; it is the editor that refuses.
        clickCard(list);
        AddEditStaffScreen *editor = topEditor();
        QVERIFY(editor->isAccessDenied());
        QCOMPARE(editor->findChild<QLabel *>("screenTitle")->text(), QStringLiteral("Edit Staff"));
        QCOMPARE(editor->findChild<QLabel *>("accessDeniedMessage")->text(),
            QStringLiteral("You don't have permission to manage staff."));
        // Save and delete are not merely disabled for this member: the buttons do not exist.
        QVERIFY(!editor->findChild<QPushButton *>("saveStaffButton"));
        QVERIFY(!editor->findChild<QToolButton *>("deleteStaffButton"));
    }

    void addStaffAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 800;
        QTest::newRow("wide") << 1400;
    }

    void addStaffAtEveryWidth()
    {
        QFETCH(int, width);
        // Resized before the list opens, so the list is laid out for this width from the start.
        // The two widths lie on either side of the 1280 set by init().
        m_window->resize(width, 720);
        StaffListScreen *list = openList();
        QPushButton *add = list->addButton();
        QVERIFY(add);
        QTRY_VERIFY_WITH_TIMEOUT(add->isVisible(), test::kWorkDeadlineMs);
        QVERIFY(add->text().contains(QStringLiteral("ADD STAFF")));
        // Compares both rectangles in the list's coordinates, which fits while the button is a
        // direct child of the list.
        QVERIFY(list->rect().contains(add->geometry()));
    }

    void deleteRemovesTheRowAndTheRememberedSignIn()
    {
        const QString id = insertStaff("Meera", pin::hashPin("4321", 1000), {});
        // A second member shows that the deletion takes only the chosen row.
        const QString kept = insertStaff("Zoya", pin::hashPin("1111", 1000), {});
        const QString rememberedKey = PinLoginController::rememberedStaffKey(m_company);
        // Plays a device that remembers Meera as the last one signed in for this company.
        Preferences::instance().setString(rememberedKey, id);
        StaffListScreen *list = openList();
        QCOMPARE(list->staffRows().size(), 2);
        clickCard(list);
        AddEditStaffScreen *editor = topEditor();

        // Cancelling changes nothing.
        click(editor, "deleteStaffButton");
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->openOverlays().size(), 1, test::kWorkDeadlineMs);
        QWidget *dialog = m_nav->openOverlays().first();
        // Also confirms that the first card was Meera's.
        QCOMPARE(dialog->findChild<QLabel *>("removeStaffText")->text(), QStringLiteral("Delete Meera?"));
        click(dialog, "cancelRemoveButton");
        QTRY_VERIFY_WITH_TIMEOUT(m_nav->openOverlays().isEmpty(), test::kWorkDeadlineMs);
        QCOMPARE(m_nav->topScreen(), editor);
        QCOMPARE(storedRows().size(), 2);

        // Created after the cancelled attempt, so only the reload that follows the real deletion
        // can satisfy the wait.
        QSignalSpy reloaded(list, &StaffListScreen::staffLoaded);
        click(editor, "deleteStaffButton");
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->openOverlays().size(), 1, test::kWorkDeadlineMs);
        click(m_nav->openOverlays().first(), "confirmRemoveButton");
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty(), test::kWorkDeadlineMs);
        QCOMPARE(m_nav->topScreen(), list);
        const backend::Records rows = storedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("id").toString(), kept);
        QCOMPARE(cardTexts(list), QStringList { "Zoya" });
        // The remembered id would otherwise name a member who is gone.
        QVERIFY(!Preferences::instance().getString(rememberedKey));
    }

    void backWithoutSavingDoesNotReload()
    {
        insertStaff("Meera", pin::hashPin("4321", 1000), {});
        StaffListScreen *list = openList();
        // Added after the list has loaded, so a second read would show two rows. Staying at one
        // proves that going back did not reload.
        const QString laterId = insertStaff("Zoya", pin::hashPin("1111", 1000), {});
        Q_UNUSED(laterId);
        clickCard(list);
        click(topEditor(), "backButton");
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->topScreen(), list, test::kWorkDeadlineMs);
        // Gives an unwanted reload time to arrive; checking at once could pass before it did.
        test::stayQuietFor(50);
        QCOMPARE(list->staffRows().size(), 1); // the list was not read again
    }
};

QTEST_MAIN(TestStaffScreens)
#include "test_staff_screens.moc"
