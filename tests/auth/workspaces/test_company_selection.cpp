/*
 * Drives the company chooser as a user would, with mouse clicks and typed text, and checks what
 * ends up in the database, in Preferences, in AppGlobals and on top of the navigator. A typical
 * case seeds rows and a remembered id, calls open(), waits until the screen is no longer busy
 * because the lists arrive asynchronously, and only then touches a card. Cards are found through
 * the model and clicked through the list view that owns it. Things that should happen are awaited
 * up to a deadline, while things that should not happen are checked after a short quiet period.
 */
#include "app/shell/home_screen.h"
#include "features/auth/company_card_delegate.h"
#include "features/auth/company_card_list.h"
#include "features/auth/company_cards_model.h"
#include "features/auth/company_management_dialogs.h"
#include "features/auth/company_management_sheet.h"
#include "features/auth/company_selection_screen.h"
#include "features/auth/login_screen.h"
#include "features/staff/pin_login_controller.h"
#include "features/staff/pin_login_screen.h"
#include "shared/desktop/confirm_dialog.h"
#include "support/deadlines.h"
#include "support/workspace_test_env.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <sqlite3.h>

using namespace sorvik;
using namespace sorvik::test;

namespace {

const QString kUser = QStringLiteral("user-1");
const QString kEmail = QStringLiteral("owner@shop.test");
// The key ends in the id of the signed-in user, so this text has to change together with kUser, or
// the seeded ids would never be found.
const QString kLastCompanyKey = QStringLiteral("last_company_id_user-1");

// Gives the empty-list text of one tab page, or a null string when the page or label is missing or
// the label is hidden. A comparison with the expected text then fails instead of crashing.
QString emptyText(CompanySelectionScreen *screen, const QString &page)
{
    auto *tab = screen->findChild<QWidget *>(page);
    auto *label = tab ? tab->findChild<QLabel *>(QStringLiteral("emptyText")) : nullptr;
    // Visibility is asked relative to the page, so the text can also be read from the tab that is
    // not in front.
    return label && label->isVisibleTo(tab) ? label->text() : QString();
}

// The names on one tab's cards, top down.
QStringList cards(CompanySelectionScreen *screen, bool shared)
{
    QStringList names;
    // The names come from the model, not from the painted view, so the shared list can be read
    // while its tab is hidden.
    const CompanyCardsModel *rows = screen->cardList(shared)->cards();
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row).data().toString();
    return names;
}

// The card of the company named `name` (invalid when none).
QModelIndex card(CompanySelectionScreen *screen, const QString &name, bool shared = false)
{
    const CompanyCardsModel *rows = screen->cardList(shared)->cards();
    // At most one hit is asked for and the whole name must match, so "Acme" does not find "Acme
    // Traders". With an empty model the start index is invalid and the result is an empty list.
    const QModelIndexList found = rows->match(rows->index(0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// An index knows its model but not its view, so the list is reached as the parent object of the
// model. The index must be valid: an invalid one has a null model and would be dereferenced here.
CompanyCardList *listOf(const QModelIndex &card)
{
    return qobject_cast<CompanyCardList *>(card.model()->parent());
}

// Clicks a point given in viewport coordinates, the same ones visualRect() uses. The list has to
// be visible, so a test must bring the right tab to the front first. A failed check leaves only
// this helper; the calling test is marked as failed but runs on.
void clickAt(const QModelIndex &card, const QPoint &point)
{
    CompanyCardList *list = listOf(card);
    QVERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
}

// Clicks the middle of the card, away from the menu mark, which opens the company.
void clickCard(const QModelIndex &card)
{
    clickAt(card, listOf(card)->visualRect(card).center());
}

// Opens the card's menu by its mark; null when the card has no menu.
QMenu *openMenu(const QModelIndex &card)
{
    // The click position comes from the delegate's own geometry, so it follows a change of the
    // card layout. The menu is looked up right after the click, which works only if the list
    // creates it while handling the click and does not block in a nested menu loop.
    CompanyCardList *list = listOf(card);
    clickAt(card, CompanyCardDelegate::menuArea(list->visualRect(card)).center());
    return list->findChild<QMenu *>(QStringLiteral("companyMenu"));
}

// Opens the card's menu and triggers the entry with exactly this text. The action is triggered
// directly, without a second click inside the menu. When no entry fits, the test fails with the
// wanted text as its message.
void choose(const QModelIndex &card, const QString &entry)
{
    QMenu *menu = openMenu(card);
    QVERIFY(menu);
    for (QAction *action : menu->actions()) {
        if (action->text() == entry) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(entry));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and puts init() and cleanup()
// around each test and each data row. A slot ending in _data fills the table for the slot of the
// same name. A new test has to be declared here as a private slot, or it will not run.
class TestCompanySelection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newAccountSeesEmptyLists();
    void nobodySignedIn();
    void createTrimsNameAndStoresCategoryAndOwner();
    void blankNameCreatesNothing();
    void automaticSelection_data();
    void automaticSelection();
    void rememberedCompanyWaitsBeforeOpening();
    void staffTestDecidesOwnerModeOrPin_data();
    void staffTestDecidesOwnerModeOrPin();
    void sharedCompanies_data();
    void sharedCompanies();
    void renameCompany();
    void renameKeepsDialogOnBlankAndSkipsSameName();
    void renameOfVanishedCompanyFails();
    void deleteCompanyTakesItsRows();
    void deleteCancelledKeepsCompany();
    void signOutFromChooser();
    void signOutFailureStays();
    void aFailedReadIsShownNotAnEmptyList();

private:
    CompanySelectionScreen *open(bool manualSelection = false);
    // Exists only between init() and cleanup(). Pointers to screens, sheets and dialogs taken from
    // it must not be kept beyond one test.
    std::unique_ptr<WorkspaceEnv> m_env;
};

void TestCompanySelection::init()
{
    m_env = std::make_unique<WorkspaceEnv>();
    // Every test starts signed in. A test that needs nobody signed in, or a failing sign-out,
    // changes that before it opens the chooser.
    m_env->auth->signIn(kUser, kEmail);
}

// Runs after a failed test too, so the old environment is gone before init() builds the next one.
void TestCompanySelection::cleanup()
{
    m_env.reset();
}

// Makes a new chooser the only screen. With manualSelection it never opens a company by itself,
// which keeps the chooser in place for tests that work on cards and menus. Opening a company
// replaces the screen, so the returned pointer should not be used after that.
CompanySelectionScreen *TestCompanySelection::open(bool manualSelection)
{
    auto *screen = new CompanySelectionScreen(manualSelection);
    // Set before the screen is pushed, so the shorter wait is already in force when the lists
    // arrive.
    screen->setAutoSelectDelay(std::chrono::milliseconds(50));
    m_env->navigator->pushAndRemoveAll(screen);
    return screen;
}

void TestCompanySelection::newAccountSeesEmptyLists()
{
    CompanySelectionScreen *screen = open();
    QVERIFY(screen->isBusy()); // the waiting card first
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QCOMPARE(emptyText(screen, "myWorkspacesPage"), QString("No workspaces found. Create one!"));
    QCOMPARE(emptyText(screen, "sharedWorkspacesPage"), QString("No shared workspaces."));
    QCOMPARE(screen->findChild<QLabel *>("signedInEmail")->text(), kEmail);
    QCOMPARE(m_env->top(), screen);
}

// The company belongs to the user who is then forgotten. The chooser must still finish loading,
// show its placeholder for the email and list nothing, although a row exists.
void TestCompanySelection::nobodySignedIn()
{
    m_env->addCompany(kUser, "Acme");
    m_env->auth->forgetUser();
    CompanySelectionScreen *screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QCOMPARE(screen->findChild<QLabel *>("signedInEmail")->text(), QString("Unknown User"));
    QCOMPARE(emptyText(screen, "myWorkspacesPage"), QString("No workspaces found. Create one!"));
}

// Follows a new company from the sheet to its stored row, then creates a second one to see the
// order of the cards.
void TestCompanySelection::createTrimsNameAndStoresCategoryAndOwner()
{
    CompanySelectionScreen *screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QTest::mouseClick(button(screen, "addWorkspaceButton"), Qt::LeftButton);
    auto *sheet = m_env->openOverlay<AddWorkspaceSheet>();
    QVERIFY(sheet);
    QCOMPARE(sheet->categoryBox()->currentText(), QString("General"));
    QTest::keyClicks(sheet->nameField(), "  Acme  ");
    sheet->categoryBox()->setCurrentText("Pharmacy");
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    // The click returns before the backend has answered, so the sheet can be seen in its creating
    // state.
    QVERIFY(sheet->isCreating());

    QTRY_VERIFY_WITH_TIMEOUT(m_env->navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
    // The sheet closing and the list being reloaded are separate events, so each gets its own
    // wait.
    QTRY_COMPARE_WITH_TIMEOUT(cards(screen, false).size(), 1, test::kWorkDeadlineMs);
    QVERIFY(!screen->isBusy());
    const backend::Records rows = m_env->rows("companies", "user_id", kUser);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value("company_name").toString(), QString("Acme"));
    QCOMPARE(rows[0].value("business_category").toString(), QString("Pharmacy"));
    QVERIFY(rows[0].value("name").isNull()); // the alias is not written
    QCOMPARE(cards(screen, false).first(), QString("Acme"));
    // A new company is not opened by itself.
    QCOMPARE(m_env->top(), screen);

    // The newest company comes first.
    QTest::mouseClick(button(screen, "addWorkspaceButton"), Qt::LeftButton);
    // The first sheet has closed, so its pointer is replaced here and must not be used again.
    sheet = m_env->openOverlay<AddWorkspaceSheet>();
    QVERIFY(sheet);
    QCOMPARE(sheet->nameField()->text(), QString()); // a fresh sheet
    QTest::keyClicks(sheet->nameField(), "Bolt");
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    // The count is awaited before the order is checked. Until the reload is done, the first card
    // is still "Acme".
    QTRY_COMPARE_WITH_TIMEOUT(cards(screen, false).size(), 2, test::kWorkDeadlineMs);
    QCOMPARE(cards(screen, false).first(), QString("Bolt"));
}

// Four spaces trim to an empty name, so the button must neither start a create nor close the
// sheet.
void TestCompanySelection::blankNameCreatesNothing()
{
    CompanySelectionScreen *screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QTest::mouseClick(button(screen, "addWorkspaceButton"), Qt::LeftButton);
    auto *sheet = m_env->openOverlay<AddWorkspaceSheet>();
    QVERIFY(sheet);
    QTest::keyClicks(sheet->nameField(), "    ");
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    QVERIFY(!sheet->isCreating());
    // Something that must not happen cannot be awaited, so a stray insert gets 50 ms to show
    // itself before the table is read.
    test::stayQuietFor(50);
    QCOMPARE(m_env->openOverlay<AddWorkspaceSheet>(), sheet);
    QVERIFY(m_env->rows("companies", "user_id", kUser).isEmpty());
}

// The rule behind the rows: with some id remembered, a single company opens even if the id is not
// its own, while among several the id has to match. Without a remembered id, or in manual mode,
// nothing opens.
void TestCompanySelection::automaticSelection_data()
{
    QTest::addColumn<QStringList>("companies");
    QTest::addColumn<int>("rememberedIndex"); // -1 nothing, -2 a deleted company's id
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("expectedIndex"); // -1: the lists stay
    QTest::newRow("one company, nothing remembered") << QStringList { "Acme" } << -1 << false << -1;
    // The remembered id fits no company, but there is only one to choose, so index 0 is expected.
    QTest::newRow("one company, deleted one remembered") << QStringList { "Acme" } << -2 << false << 0;
    QTest::newRow("two companies, second remembered") << QStringList { "Acme", "Bolt" } << 1 << false << 1;
    QTest::newRow("two companies, deleted one remembered")
        << QStringList { "Acme", "Bolt" } << -2 << false << -1;
    // Same companies and same remembered id as the row that opens "Bolt"; only the manual flag
    // differs, and it alone keeps the lists open.
    QTest::newRow("switch company: no automatic selection")
        << QStringList { "Acme", "Bolt" } << 1 << true << -1;
}

// Turns each row's indexes into real ids. For example, rememberedIndex 1 stores the id of "Bolt",
// -2 stores an id that no company has, and -1 stores nothing.
void TestCompanySelection::automaticSelection()
{
    QFETCH(QStringList, companies);
    QFETCH(int, rememberedIndex);
    QFETCH(bool, manual);
    QFETCH(int, expectedIndex);
    QStringList ids;
    for (const QString &name : companies)
        ids << m_env->addCompany(kUser, name, "Hardware");
    // For -1 this also becomes "deleted-company", but the check below keeps it from being stored,
    // and the later comparison expects no value.
    const QString remembered
        = rememberedIndex >= 0 ? ids[rememberedIndex] : QStringLiteral("deleted-company");
    if (rememberedIndex != -1)
        Preferences::instance().setString(kLastCompanyKey, remembered);

    CompanySelectionScreen *screen = open(manual);
    if (expectedIndex < 0) {
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
        test::stayQuietFor(100); // longer than the automatic selection's wait
        QCOMPARE(m_env->top(), screen);
        QVERIFY(!AppGlobals::currentCompanyId);
        // A chooser that opens nothing must not touch the remembered id, not even one whose
        // company is gone.
        QCOMPARE(Preferences::instance().getString(kLastCompanyKey),
            rememberedIndex == -1 ? std::nullopt : std::optional<QString>(remembered));
        // Only the manual row gets here with a valid index. The other card is found as 1 minus the
        // index, 1 - 1 = 0 for "Acme", so this part needs exactly two companies in the row.
        if (rememberedIndex >= 0) {
            // "Switch Company" highlights the company that was open.
            const QModelIndex open = card(screen, companies[rememberedIndex]);
            QVERIFY(open.data(CompanyCardsModel::HighlightedRole).toBool());
            QCOMPARE(
                open.data(CompanyCardsModel::HintRole).toString(), QString("This is your active workspace"));
            const QModelIndex other = card(screen, companies[1 - rememberedIndex]);
            QVERIFY(!other.data(CompanyCardsModel::HighlightedRole).toBool());
            QCOMPARE(other.data(CompanyCardsModel::HintRole).toString(), QString("Tap to open workspace"));
        }
        return;
    }
    // From here on the chooser is being replaced, so only the navigator and the global state are
    // looked at.
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<HomeScreen *>(m_env->top()), test::kWorkDeadlineMs);
    QCOMPARE(AppGlobals::currentCompanyId, std::optional<QString>(ids[expectedIndex]));
    QCOMPARE(AppGlobals::currentCompanyName, std::optional<QString>(companies[expectedIndex]));
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>("Owner"));
    QCOMPARE(AppGlobals::currentBusinessCategory, QString("Hardware"));
    // Opening also rewrites the remembered id: in the row with a deleted company it changes from
    // "deleted-company" to the id of "Acme".
    QCOMPARE(Preferences::instance().getString(kLastCompanyKey), std::optional<QString>(ids[expectedIndex]));
}

// Builds the screen itself instead of calling open(), which would shorten the wait to 50 ms and
// leave little time to look at the state in between.
void TestCompanySelection::rememberedCompanyWaitsBeforeOpening()
{
    const QString acme = m_env->addCompany(kUser, "Acme");
    m_env->addCompany(kUser, "Bolt");
    Preferences::instance().setString(kLastCompanyKey, acme);
    auto *screen = new CompanySelectionScreen(false); // the real 400 ms
    // Turns null when the screen is deleted. The wait below then ends without reading a dead
    // object, and the check after it reports that the company opened too early.
    const QPointer<CompanySelectionScreen> guard(screen);
    m_env->navigator->pushAndRemoveAll(screen);
    // Lists loaded, the waiting card stays while the selection waits.
    QTRY_VERIFY_WITH_TIMEOUT(!guard || guard->lists().own.size() == 2, test::kWorkDeadlineMs);
    QVERIFY(guard);
    // These checks must fall inside the 400 ms wait, so nothing slow should be put before them.
    QVERIFY(screen->isBusy());
    QCOMPARE(m_env->top(), screen);
    QVERIFY(!AppGlobals::currentCompanyId);
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<HomeScreen *>(m_env->top()), test::kWorkDeadlineMs);
    QCOMPARE(AppGlobals::currentCompanyId, std::optional<QString>(acme));
}

// Only a staff row with a role other than "Owner" calls for a PIN. Two owner rows still lead to
// the home screen, while an owner and a cashier lead to the PIN screen.
void TestCompanySelection::staffTestDecidesOwnerModeOrPin_data()
{
    QTest::addColumn<QStringList>("staffRoles");
    QTest::addColumn<bool>("ownerMode");
    QTest::newRow("no staff") << QStringList {} << true;
    QTest::newRow("only owner rows") << QStringList { "Owner", "Owner" } << true;
    QTest::newRow("a cashier") << QStringList { "Owner", "Cashier" } << false;
}

// Clicks the same card with different staff rows and checks which screen follows and what happens
// to the staff state of an earlier session.
void TestCompanySelection::staffTestDecidesOwnerModeOrPin()
{
    QFETCH(QStringList, staffRoles);
    QFETCH(bool, ownerMode);
    const QString id = m_env->addCompany(kUser, "Acme", "Pharmacy");
    for (const QString &role : staffRoles)
        m_env->addStaff(id, role);
    // Left over from an earlier PIN sign-in.
    AppGlobals::activeStaffId = QStringLiteral("old-staff");
    // Filled with values that are not empty, so that clearing them in owner mode can be told apart
    // from never having been set.
    AppGlobals::activeStaffPermissions = QJsonObject { { "sales", QJsonObject { { "view", true } } } };

    CompanySelectionScreen *screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    clickCard(card(screen, "Acme"));
    // Checked without waiting: the click itself sets the company, the role and the remembered id,
    // while the next screen comes later.
    QCOMPARE(AppGlobals::currentCompanyId, std::optional<QString>(id));
    QCOMPARE(AppGlobals::currentCompanyName, std::optional<QString>("Acme"));
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>("Owner"));
    QCOMPARE(AppGlobals::currentBusinessCategory, QString("Pharmacy"));
    QCOMPARE(Preferences::instance().getString(kLastCompanyKey), std::optional<QString>(id));

    if (ownerMode) {
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<HomeScreen *>(m_env->top()), test::kWorkDeadlineMs);
        // Owner mode must drop the old staff member, or the owner would work under that person's
        // id and permissions.
        QVERIFY(!AppGlobals::activeStaffId);
        QVERIFY(AppGlobals::activeStaffPermissions.isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<PinLoginScreen *>(m_env->top()), test::kWorkDeadlineMs);
        QVERIFY(!dynamic_cast<PinLoginScreen *>(m_env->top())->controller().isSwitchingUser());
        // The PIN step sets the staff member itself.
        QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>("old-staff"));
    }
    QCOMPARE(m_env->navigator->screenCount(), 1); // replaced, never returned to
}

// The menu goes with the "Admin" role alone; even a shared "Owner" has none. That owner is also
// the only staff row, so no PIN is needed and the home screen opens.
void TestCompanySelection::sharedCompanies_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("hasMenu");
    QTest::addColumn<bool>("ownerMode");
    QTest::newRow("cashier") << "Cashier" << false << false;
    QTest::newRow("admin") << "Admin" << true << false;
    QTest::newRow("owner without other staff") << "Owner" << false << true;
}

void TestCompanySelection::sharedCompanies()
{
    QFETCH(QString, role);
    QFETCH(bool, hasMenu);
    QFETCH(bool, ownerMode);
    const QString other = m_env->addCompany("user-2", "Other Shop", "Clothing");
    // The staff row carrying the signed-in email is what shares the company. "Not Shared" gets no
    // such row, so exactly one shared card is expected.
    m_env->addStaff(other, role, kEmail);
    m_env->addCompany("user-2", "Not Shared");

    CompanySelectionScreen *screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QCOMPARE(emptyText(screen, "myWorkspacesPage"), QString("No workspaces found. Create one!"));
    QCOMPARE(cards(screen, true).size(), 1);
    const QModelIndex shared = card(screen, "Other Shop", true);
    QVERIFY(shared.isValid());
    // The shared list has to be in front before any click, because clickAt() insists on a visible
    // list.
    screen->findChild<QTabWidget *>("workspaceTabs")->setCurrentIndex(1);
    QCOMPARE(shared.data(CompanyCardsModel::SharedRoleRole).toString(), "Shared Role: " + role);
    QCOMPARE(shared.data(CompanyCardsModel::HasMenuRole).toBool(), hasMenu);
    // Without a menu its mark is part of the card: a click there opens the company.
    if (hasMenu) {
        QMenu *menu = openMenu(shared);
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        menu->close();
        // Opening and closing the menu must not count as a click on the card, so the chooser
        // should still be on top after a moment.
        test::stayQuietFor(20);
        QCOMPARE(m_env->top(), screen);
        clickCard(shared);
    } else {
        // This check also does the work: the click made by openMenu() falls on the card and opens
        // the company, so no clickCard() follows.
        QVERIFY(!openMenu(shared));
    }

    // The role is the one from the staff row, not the "Owner" that a card on the user's own tab
    // gets.
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>(role));
    QCOMPARE(AppGlobals::currentBusinessCategory, QString("Clothing"));
    if (ownerMode)
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<HomeScreen *>(m_env->top()), test::kWorkDeadlineMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<PinLoginScreen *>(m_env->top()), test::kWorkDeadlineMs);
}

void TestCompanySelection::renameCompany()
{
    // Inserted directly because both name columns are needed. The rename must change company_name
    // and leave the alias as it is.
    const QString id = m_env->insert(
        "companies", { { "user_id", kUser }, { "company_name", "Acme" }, { "name", "Old Alias" } });
    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    choose(card(screen, "Acme"), "Rename Workspace");
    auto *dialog = m_env->openOverlay<RenameWorkspaceDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->nameField()->text(), QString("Acme"));
    // The field already holds the old name, so the text is replaced; typed keys would be added to
    // it.
    dialog->nameField()->setText("  Acme Traders ");
    QTest::mouseClick(button(dialog, "saveButton"), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(
        m_env->snackTexts().contains("Workspace renamed successfully"), test::kWorkDeadlineMs);
    // The message and the reloaded list are awaited separately, as neither proves that the other
    // is done.
    QTRY_VERIFY_WITH_TIMEOUT(card(screen, "Acme Traders").isValid(), test::kWorkDeadlineMs);
    QVERIFY(!screen->isBusy());
    const backend::Records rows = m_env->rows("companies", "id", id);
    QCOMPARE(rows[0].value("company_name").toString(), QString("Acme Traders"));
    QCOMPARE(rows[0].value("name").toString(), QString("Old Alias"));
}

// Gives two answers to the same dialog. Only spaces keep it open; " Acme " trims to the current
// name, so the dialog closes without an update.
void TestCompanySelection::renameKeepsDialogOnBlankAndSkipsSameName()
{
    const QString id = m_env->addCompany(kUser, "Acme");
    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    choose(card(screen, "Acme"), "Rename Workspace");
    auto *dialog = m_env->openOverlay<RenameWorkspaceDialog>();
    dialog->nameField()->setText("   ");
    QTest::mouseClick(button(dialog, "saveButton"), Qt::LeftButton);
    QCOMPARE(m_env->openOverlay<RenameWorkspaceDialog>(), dialog); // stays open

    dialog->nameField()->setText(" Acme ");
    QTest::mouseClick(button(dialog, "saveButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
    test::stayQuietFor(50);
    QVERIFY(!screen->isBusy()); // no update was sent
    // A finished update would leave a message whether it worked or failed, so no message means
    // none was sent.
    QVERIFY(m_env->snackTexts().isEmpty());
    QCOMPARE(m_env->rows("companies", "id", id)[0].value("company_name").toString(), QString("Acme"));
}

// The card is still in the loaded list, so the rename can be started, but the update finds no row.
// That has to end as an error, not as a silent success.
void TestCompanySelection::renameOfVanishedCompanyFails()
{
    const QString id = m_env->addCompany(kUser, "Acme");
    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    // Deleted elsewhere while the chooser shows it.
    awaitOrFail(m_env->backend->from("companies").remove().eq("id", id).execute(), "test setup");
    choose(card(screen, "Acme"), "Rename Workspace");
    auto *dialog = m_env->openOverlay<RenameWorkspaceDialog>();
    dialog->nameField()->setText("Acme Two");
    // Has to be registered before the click that causes the warning. Qt Test also fails the test
    // if the warning never comes, so this is a check as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error renaming company: "));
    QTest::mouseClick(button(dialog, "saveButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_env->snackTexts().contains("Error: Could not rename workspace."), test::kWorkDeadlineMs);
    QVERIFY(!screen->isBusy());
    QVERIFY(!m_env->snackTexts().contains("Workspace renamed successfully"));
}

// Gives "Acme" rows that name the company directly and a bill line that is linked only through its
// bill. A party of "Bolt" shows that the delete stays within one company.
void TestCompanySelection::deleteCompanyTakesItsRows()
{
    const QString acme = m_env->addCompany(kUser, "Acme");
    const QString bolt = m_env->addCompany(kUser, "Bolt");
    Preferences::instance().setString(kLastCompanyKey, acme);
    m_env->addStaff(acme, "Cashier");
    const QString party = m_env->insert("parties", { { "company_id", acme }, { "party_name", "Ravi" } });
    const QString item = m_env->insert("items", { { "company_id", acme }, { "name", "Soap" } });
    const QString bill = m_env->insert("sale_bills", { { "company_id", acme }, { "party_id", party } });
    // Seeded without a company id, so after the delete this row can only be looked up by its bill.
    m_env->insert("sale_bill_items", { { "sale_bill_id", bill }, { "item_id", item } });
    m_env->insert("parties", { { "company_id", bolt }, { "party_name", "Kept" } });

    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QVERIFY(card(screen, "Acme").data(CompanyCardsModel::HighlightedRole).toBool());
    choose(card(screen, "Acme"), "Delete Workspace");
    auto *dialog = m_env->openOverlay<ConfirmDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Delete Workspace?"));
    QCOMPARE(button(dialog, "confirmActionButton")->text(), QString("DELETE"));
    QCOMPARE(dialog->findChild<QLabel *>("confirmText")->text(),
        QString(
            "Are you sure you want to delete 'Acme'? This will permanently delete all data associated with "
            "this workspace. This action CANNOT be undone."));
    QTest::mouseClick(button(dialog, "confirmActionButton"), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(
        m_env->snackTexts().contains("Workspace deleted successfully"), test::kWorkDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(cards(screen, false).size(), 1, test::kWorkDeadlineMs);
    QVERIFY(!card(screen, "Acme").isValid());
    // The remembered id still names the deleted company, so the highlight must not move to the one
    // that is left.
    QVERIFY(!card(screen, "Bolt").data(CompanyCardsModel::HighlightedRole).toBool());
    for (const QString table : { "companies" })
        QVERIFY(m_env->rows(table, "id", acme).isEmpty());
    // These tables refer to the company through company_id, unlike companies itself, which is
    // checked by its own id above.
    for (const QString table : { "company_users", "parties", "items", "sale_bills" })
        QVERIFY2(m_env->rows(table, "company_id", acme).isEmpty(), qPrintable(table));
    QVERIFY(m_env->rows("sale_bill_items", "sale_bill_id", bill).isEmpty());
    QCOMPARE(m_env->rows("parties", "company_id", bolt).size(), 1);
    // The remembered id stays; the next automatic selection deals with it.
    QCOMPARE(Preferences::instance().getString(kLastCompanyKey), std::optional<QString>(acme));
}

// Cancelling must close the dialog and change nothing: the row stays and no message appears.
void TestCompanySelection::deleteCancelledKeepsCompany()
{
    const QString acme = m_env->addCompany(kUser, "Acme");
    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    choose(card(screen, "Acme"), "Delete Workspace");
    auto *dialog = m_env->openOverlay<ConfirmDialog>();
    QTest::mouseClick(button(dialog, "confirmCancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
    test::stayQuietFor(50);
    QCOMPARE(m_env->rows("companies", "id", acme).size(), 1);
    QVERIFY(m_env->snackTexts().isEmpty());
}

void TestCompanySelection::signOutFromChooser()
{
    // Set by hand as if a company were open, to see which part of the session a sign-out clears.
    // Only the id is reset; the name stays.
    AppGlobals::currentCompanyId = QStringLiteral("c-1");
    AppGlobals::currentCompanyName = QStringLiteral("Acme");
    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QTest::mouseClick(button(screen, "logoutButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<LoginScreen *>(m_env->top()), test::kWorkDeadlineMs);
    QVERIFY(!m_env->auth->currentUser());
    QVERIFY(!AppGlobals::currentCompanyId);
    QCOMPARE(AppGlobals::currentCompanyName, std::optional<QString>("Acme")); // left as it was
}

void TestCompanySelection::signOutFailureStays()
{
    AppGlobals::currentCompanyId = QStringLiteral("c-1");
    m_env->auth->setSignOutFails(true);
    CompanySelectionScreen *screen = open(true);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error signing out: "));
    QTest::mouseClick(button(screen, "logoutButton"), Qt::LeftButton);
    // Waits until the refusal has been answered. Checking earlier would pass simply because
    // nothing had happened yet.
    QTRY_COMPARE_WITH_TIMEOUT(m_env->auth->answeredSignOuts(), 1, test::kWorkDeadlineMs);
    QCOMPARE(m_env->auth->signOutCalls(), 1);
    QCOMPARE(m_env->top(), screen);
    QVERIFY(m_env->auth->currentUser());
    QCOMPARE(AppGlobals::currentCompanyId, std::optional<QString>("c-1"));
}

// One company with its own id remembered would normally open by itself. When the read fails, the
// chooser must stay, show the error in place of the empty-list text and keep the remembered id.
void TestCompanySelection::aFailedReadIsShownNotAnEmptyList()
{
    const QString id = m_env->addCompany(kUser, "Acme");
    Preferences::instance().setString(kLastCompanyKey, id);
    // The companies cannot be read (as with a damaged page of the file).
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(m_env->installed.client()->databasePath().toUtf8().constData(), &db), SQLITE_OK);
    // A second connection renames the table in the same file, so the chooser's query fails with an
    // SQLite error that names the missing table. The text check below relies on that name.
    QCOMPARE(sqlite3_exec(db, "ALTER TABLE companies RENAME TO companies_away", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    CompanySelectionScreen *screen = open();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), test::kWorkDeadlineMs);
    const QString shown = emptyText(screen, "myWorkspacesPage");
    QVERIFY2(shown.startsWith("Could not load the workspaces.\nError: "), qPrintable(shown));
    QVERIFY(shown.contains("companies"));
    // Well beyond the 50 ms selection delay set in open(), so a wrong automatic opening would have
    // shown by now.
    test::stayQuietFor(200);
    // Nothing opened by itself, nothing forgotten.
    QCOMPARE(m_env->top(), screen);
    QCOMPARE(Preferences::instance().getString(kLastCompanyKey), std::optional<QString>(id));
}

// Creates a full QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCompanySelection)
#include "test_company_selection.moc"
