/*
 * Shows the account's own and shared workspaces in two tabs and leads on from the one that is
 * chosen. Loading is the hub: the constructor, the refresh button and every successful creation,
 * renaming or deletion go through fetchCompanies, which stores the result in m_lists, refills both
 * tabs and may go on to selectCompany. That one records the choice, asks for a route and replaces
 * the screen. The loader and the content share one stack, and two busy flags decide which is on
 * top. The coroutines check a guarded pointer after waiting, before they use the screen again.
 */
#include "features/auth/company_selection_screen.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "features/auth/company_card_list.h"
#include "features/auth/company_cards_model.h"
#include "features/auth/company_management_dialogs.h"
#include "features/auth/company_management_service.h"
#include "features/auth/company_management_sheet.h"
#include "features/auth/login_screen.h"
#include "shared/desktop/animated_loader.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sorvik {

namespace {

const QString kEmptyPicture = QStringLiteral(":/images/workspaces_office.svg");

// The result stands where the empty-tab text would, so a failed load is told apart from a tab that
// simply has no workspaces.
QString loadFailureText(const QString &error)
{
    return QStringLiteral("Could not load the workspaces.\nError: %1").arg(error);
}

// Takes over a label that has no parent yet and keeps it below the picture. The caller holds on to
// the pointer to change the text later; the returned box owns the label.
QWidget *emptyState(QLabel *label, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyState"));
    auto *layout = new QVBoxLayout(box);
    layout->setAlignment(Qt::AlignCenter);
    auto *picture = new QSvgWidget(kEmptyPicture, box);
    picture->setObjectName(QStringLiteral("emptyPicture"));
    const QSize natural = picture->renderer()->defaultSize();
    // Scales the picture to a width of 200 and keeps its proportions: a natural size of 400 x 300
    // gives 200 * 300 / 400 = 150. A picture that could not be loaded has no positive width, so
    // the fixed 150 also keeps the division away from zero.
    const int height = natural.width() > 0 ? 200 * natural.height() / natural.width() : 150;
    picture->setFixedSize(200, height);
    label->setParent(box);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    theme::setRole(label, "companySelectionScreenLabel");
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(label);
    return box;
}

} // namespace

// Builds one tab as a stack of two pages: the empty state is added first and so has index 0, the
// card list comes second. fillPage relies on that order when it asks for widget(0). The returned
// struct holds plain pointers; the widgets belong to the tab widget's tree.
CompanySelectionScreen::TabPage CompanySelectionScreen::addTabPage(
    const QString &title, const QString &objectName, bool shared)
{
    TabPage tab;
    auto *page = new QWidget(m_tabs);
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 16, 20, 4);
    tab.pages = new QStackedWidget(page);
    tab.emptyText = new QLabel;
    tab.pages->addWidget(emptyState(tab.emptyText, tab.pages));
    // One view over the tab's companies: a load resets the model, never a
    // widget per company.
    tab.list = new CompanyCardList(shared, tab.pages);
    tab.list->setObjectName(objectName + QStringLiteral("List"));
    // The list pointer is captured by value because tab is a local that ends with this method. The
    // row is looked up in the model at the moment of the click, so it refers to the companies
    // shown then, not to those present when the tab was built.
    connect(tab.list, &CompanyCardList::openRequested, this, [this, list = tab.list](int row) {
        selectCompany(
            CompanySelectionLogic::choiceForCard(list->cards()->company(row), list->cards()->isShared()));
    });
    connect(tab.list, &CompanyCardList::renameRequested, this,
        [this](const QString &id, const QString &name) { renameCompany(id, name); });
    connect(tab.list, &CompanyCardList::deleteRequested, this,
        [this](const QString &id, const QString &name) { deleteCompany(id, name); });
    tab.pages->addWidget(tab.list);
    layout->addWidget(tab.pages);
    m_tabs->addTab(page, title);
    return tab;
}

CompanySelectionScreen::CompanySelectionScreen(bool manualSelection, QWidget *parent)
    : QWidget(parent)
    , m_manualSelection(manualSelection)
{
    setObjectName(QStringLiteral("CompanySelectionScreen"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "companySelectionScreen");

    m_loader = new AnimatedLoader(
        QStringLiteral("Loading Workspace..."), QStringLiteral("Setting things up for you"), this);
    m_loader->setObjectName(QStringLiteral("workspaceLoader"));

    m_content = new QWidget(this);
    auto *titleBar = new QFrame(m_content);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    theme::setRole(titleBar, "titleBar");
    auto *title = new QLabel(QStringLiteral("Manage Workspaces"), titleBar);
    title->setObjectName(QStringLiteral("titleText"));
    theme::setRole(title, "dashTitle");
    auto *refresh = new QToolButton(titleBar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setText(QStringLiteral("⟳"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    // A refresh passes false, so it reloads the lists but does not open a workspace by itself.
    connect(refresh, &QToolButton::clicked, this, [this] { fetchCompanies(false); });
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(20, 12, 12, 12);
    titleLayout->addWidget(title, 1);
    titleLayout->addWidget(refresh);

    auto *header = new QFrame(m_content);
    header->setObjectName(QStringLiteral("accountStrip"));
    theme::setRole(header, "accountStrip");
    auto *signedInAs = new QLabel(QStringLiteral("Signed in as:"), header);
    theme::setRole(signedInAs, "dashCaption");
    m_email = new QLabel(header);
    m_email->setObjectName(QStringLiteral("signedInEmail"));
    theme::setRole(m_email, "dashStrong");
    // Without this QLabel guesses the format, and an address that looks like markup would be
    // rendered instead of shown as it is.
    m_email->setTextFormat(Qt::PlainText);
    // Ignored takes the label's own width out of the layout, so a long address cannot force the
    // window wider.
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // one line, cut
    auto *logout = new QPushButton(QStringLiteral("Logout"), header);
    logout->setObjectName(QStringLiteral("logoutButton"));
    theme::setRole(logout, "companySelectionScreenLogout");
    connect(logout, &QPushButton::clicked, this, [this] { signOut(); });
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    who->addWidget(signedInAs);
    who->addWidget(m_email);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 10, 20, 10);
    headerLayout->addLayout(who, 1);
    headerLayout->addWidget(logout);

    m_tabs = new QTabWidget(m_content);
    m_tabs->setObjectName(QStringLiteral("workspaceTabs"));
    m_ownPage = addTabPage(QStringLiteral("My Workspaces"), QStringLiteral("myWorkspacesPage"), false);
    m_sharedPage = addTabPage(QStringLiteral("Shared With Me"), QStringLiteral("sharedWorkspacesPage"), true);

    auto *bottom = new QFrame(m_content);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    theme::setRole(bottom, "bottomBar");
    auto *add = new QPushButton(QStringLiteral("+  Add Workspace"), bottom);
    add->setObjectName(QStringLiteral("addWorkspaceButton"));
    add->setMinimumHeight(48);
    theme::setRole(add, "companySelectionScreenAdd");
    connect(add, &QPushButton::clicked, this, [this] { showAddCompanyModal(); });
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(20, 12, 20, 12);
    bottomLayout->addWidget(add);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(titleBar);
    contentLayout->addWidget(header);
    contentLayout->addWidget(m_tabs, 1);
    contentLayout->addWidget(bottom);

    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_loader);
    m_stack->addWidget(m_content);

    // The order matters: rebuildLists needs m_email and both tab pages, updateBusyView needs
    // m_stack. initialize comes last because the load runs at once up to its first wait; with
    // nobody signed in it even finishes inside this constructor.
    rebuildLists();
    updateBusyView();
    initialize();
}

CompanyCardList *CompanySelectionScreen::cardList(bool shared) const
{
    return shared ? m_sharedPage.list : m_ownPage.list;
}

// A chooser the user asked for has to wait for a click, so m_manualSelection true becomes
// autoSelect false.
void CompanySelectionScreen::initialize()
{
    fetchCompanies(!m_manualSelection);
}

void CompanySelectionScreen::setLoading(bool loading)
{
    m_loading = loading;
    updateBusyView();
}

void CompanySelectionScreen::setAutoSelecting(bool autoSelecting)
{
    m_autoSelecting = autoSelecting;
    updateBusyView();
}

// One set flag is enough to keep the loader on top. Clearing m_loading while m_autoSelecting is
// still true therefore does not reveal the tabs; both have to be false.
void CompanySelectionScreen::updateBusyView()
{
    m_stack->setCurrentWidget(isBusy() ? m_loader : m_content);
}

// Shows what m_lists holds without loading anything. The user is read anew each time, so the
// address follows a change of account at the next rebuild. The two tabs are judged apart: one can
// report a failed load while the other shows its cards.
void CompanySelectionScreen::rebuildLists()
{
    const std::optional<backend::AuthUser> user = CompanySelectionLogic::signedInUser();
    m_email->setText(user && !user->email.isEmpty() ? user->email : QStringLiteral("Unknown User"));
    fillPage(m_ownPage, m_lists.own,
        m_lists.ownError.isEmpty() ? QStringLiteral("No workspaces found. Create one!")
                                   : loadFailureText(m_lists.ownError));
    fillPage(m_sharedPage, m_lists.shared,
        m_lists.sharedError.isEmpty() ? QStringLiteral("No shared workspaces.")
                                      : loadFailureText(m_lists.sharedError));
}

// Refills one tab and picks its page. The text is set in either case but is visible only when
// there are no companies, because only then does the empty page come to the front.
void CompanySelectionScreen::fillPage(
    const TabPage &page, const records::CompanySummaries &companies, const QString &emptyText)
{
    page.list->cards()->setCompanies(companies, m_highlightedId);
    page.emptyText->setText(emptyText);
    page.pages->setCurrentWidget(companies.isEmpty() ? page.pages->widget(0) : page.list);
}

// Reloads both lists and then either shows them or opens a workspace. The loader covers the tabs
// from the start; the paths that end without a choice take it away and emit listsShown, while the
// path with a choice leaves both to selectCompany and emits nothing.
QCoro::Task<void> CompanySelectionScreen::fetchCompanies(bool autoSelect)
{
    QPointer<CompanySelectionScreen> self(this);
    setLoading(true);
    const std::optional<backend::AuthUser> user = CompanySelectionLogic::signedInUser();
    if (!user) {
        rebuildLists();
        setLoading(false);
        emit listsShown();
        co_return;
    }

    auto loading = CompanySelectionLogic::loadLists(m_lists, user);
    // The result goes into a local first: m_lists belongs to the screen, which may be gone when
    // the load ends.
    CompanyLists lists = co_await loading;
    if (!stillShown(self))
        co_return;
    m_lists = std::move(lists);

    std::optional<CompanyChoice> choice;
    try {
        const std::optional<QString> remembered = CompanySelectionLogic::rememberedCompanyId(user);
        // The company already open wins over the remembered one for the highlight only. With "a"
        // open and "b" remembered, card "a" is marked while automaticChoice is still given "b".
        // This has to be set before rebuildLists, which hands it to the cards.
        m_highlightedId = AppGlobals::currentCompanyId ? AppGlobals::currentCompanyId : remembered;
        // A list that failed to load may hide the company to open.
        if (autoSelect && !m_lists.loadFailed())
            choice = CompanySelectionLogic::automaticChoice(m_lists, remembered);
    } catch (const std::exception &error) {
        // An error here costs only the automatic opening. The choice is dropped and the lists that
        // did load are shown as usual.
        logError(QStringLiteral("Auto-select error: "), QString::fromUtf8(error.what()));
        choice.reset();
    }
    rebuildLists();

    if (!choice) {
        setLoading(false);
        emit listsShown();
        co_return;
    }

    // The waiting card stays through the pause and the selection.
    setAutoSelecting(true);
    // The delay is read here, after the load, so a value given to setAutoSelectDelay counts only
    // if it is set before this point.
    auto pause = QCoro::sleepFor(m_autoSelectDelay);
    co_await pause;
    // The screen can be closed or replaced during the pause; without this check a workspace would
    // still be opened after the user has left.
    if (!stillShown(self))
        co_return;
    auto selecting = selectCompany(*choice);
    co_await selecting;
}

// Records the choice, finds out where it leads and replaces the screen. The choice is taken by
// value because the coroutine can outlive the caller's object.
QCoro::Task<void> CompanySelectionScreen::selectCompany(CompanyChoice choice)
{
    QPointer<CompanySelectionScreen> self(this);
    const std::optional<backend::AuthUser> user = CompanySelectionLogic::signedInUser();
    // The choice is remembered before the route is known, so it is kept even if no next screen can
    // be built below.
    CompanySelectionLogic::rememberCompany(user, choice.id);
    setLoading(true);
    CompanySelectionLogic::applyChoice(choice);

    auto deciding = CompanySelectionLogic::decideRoute(choice, user.has_value(), m_lists.own);
    const SelectionRoute route = co_await deciding;
    if (!stillShown(self))
        co_return;
    Navigator *navigator = Navigator::current();
    // Only the owner route drops the staff entry, and it does so before the main window is built,
    // so that window does not start with the earlier one. The other route leaves the entry as it
    // is.
    const bool ownerMode = route == SelectionRoute::HomeInOwnerMode;
    if (ownerMode)
        AppGlobals::clearStaff();
    // The main window and the PIN step are built by the routes the app registered.
    const bool switchingUser = false;
    // No navigator or a route that builds nothing both leave next null; the screen then stays
    // where it is.
    QWidget *next = !navigator ? nullptr
        : ownerMode            ? navigator->routes().build(routes::kHome)
                               : navigator->routes().build(routes::kPinLogin, switchingUser);
    if (next)
        navigator->replace(next);
    // Reached with the screen still shown when nothing replaced it. Both flags have to fall, or
    // the loader would stay for good; m_autoSelecting is written directly because setLoading
    // refreshes the view right after.
    if (stillShown(self)) {
        m_autoSelecting = false;
        setLoading(false);
    }
}

QCoro::Task<void> CompanySelectionScreen::showAddCompanyModal()
{
    QPointer<CompanySelectionScreen> self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    const std::optional<backend::AuthUser> user = CompanySelectionLogic::signedInUser();
    auto *sheet = new AddWorkspaceSheet(user ? std::optional<QString>(user->id) : std::nullopt, this);
    auto showing = navigator->showBottomSheet(sheet);
    const QVariant created = co_await showing;
    // An empty QVariant reads as false, so a sheet closed without a result reloads nothing. After
    // a creation the lists are loaded with autoSelect false, which leaves the user in the chooser.
    if (created.toBool() && stillShown(self)) {
        auto reloading = fetchCompanies(false);
        co_await reloading;
    }
}

// Asks for a new name, stores it and reloads the lists. Both strings are taken by value: they come
// from signal arguments, and references to those could dangle after the first wait.
QCoro::Task<void> CompanySelectionScreen::renameCompany(QString companyId, QString displayName)
{
    QPointer<CompanySelectionScreen> self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    auto asking = navigator->showDialog(new RenameWorkspaceDialog(displayName));
    const QVariant result = co_await asking;
    if (!stillShown(self))
        co_return;
    // toString() on an empty result would give an empty string. The type check keeps "no answer"
    // apart from "an empty name was entered".
    const std::optional<QString> answer
        = result.typeId() == QMetaType::QString ? std::optional<QString>(result.toString()) : std::nullopt;
    // The dereference of answer below relies on this returning false when there is no answer. An
    // unchanged name ends here too, before the loader appears.
    if (!CompanyManagementService::renameChangesName(answer, displayName))
        co_return;

    setLoading(true);
    auto renaming = CompanyManagementService::renameCompany(companyId, *answer);
    const StepFailure failure { .logContext = QStringLiteral("Error renaming company: "),
        .snackText = QStringLiteral("Error: Could not rename workspace.") };
    auto step = doneIfShown(this, std::move(renaming), failure);
    // The screen may be gone when the step fails, so it is checked before the loader is taken
    // away. On success the loader stays up, and the reload below clears it.
    if (!co_await step) {
        if (stillShown(self))
            setLoading(false);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Workspace renamed successfully"), SnackKind::Success);
    auto reloading = fetchCompanies(false);
    co_await reloading;
}

// Works like renameCompany, with a confirmation in place of the name dialog. Nothing is sent and
// no loader appears until the user has agreed.
QCoro::Task<void> CompanySelectionScreen::deleteCompany(QString companyId, QString displayName)
{
    QPointer<CompanySelectionScreen> self(this);
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    auto asking = askConfirmation(QStringLiteral("Delete Workspace?"),
        CompanyManagementService::deleteQuestion(displayName), QStringLiteral("DELETE"), theme::twRed500);
    const bool confirmed = co_await asking;
    if (!stillShown(self) || !confirmed)
        co_return;

    setLoading(true);
    auto deleting = CompanyManagementService::deleteCompany(companyId);
    const StepFailure failure { .logContext = QStringLiteral("Error deleting company: "),
        .snackText = QStringLiteral("Error: Could not delete workspace. Make sure you don't "
                                    "have existing dependencies or wait and try again.") };
    auto step = doneIfShown(this, std::move(deleting), failure);
    if (!co_await step) {
        if (stillShown(self))
            setLoading(false);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Workspace deleted successfully"), SnackKind::Success);
    auto reloading = fetchCompanies(false);
    co_await reloading;
}

QCoro::Task<void> CompanySelectionScreen::signOut()
{
    QPointer<CompanySelectionScreen> self(this);
    if (!backend::hasBackend())
        co_return;
    try {
        auto signingOut = backend::backend().auth().signOut();
        co_await signingOut;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error signing out: "), errorText(error));
        // After a failed sign-out the user stays on this screen, and the current company is kept
        // because the session may still stand.
        co_return;
    }
    // The company id is global, so it is cleared before the screen is checked: it has to go even
    // if this screen was closed during the wait.
    AppGlobals::currentCompanyId.reset();
    if (stillShown(self)) {
        if (Navigator *navigator = Navigator::current())
            navigator->replace(new LoginScreen);
    }
}

} // namespace sorvik
