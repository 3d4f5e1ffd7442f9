/*
 * Runs the settings screen: it loads the company's state, shows it on tab pages and carries out
 * saving, logo upload, e-mail change and reset as coroutines. setLoading(true) puts a spinner over
 * the pages, and setLoading(false) rebuilds them from m_state, so the state must be up to date
 * before that call. The screen can be closed during a wait, so each coroutine holds a QPointer to
 * it and checks that before touching members again. The logo upload has its own busy flag and
 * leaves the pages in use.
 */
#include "features/settings/settings_screen.h"

#include "backend/backend_client.h"
#include "backend/signed_in_user.h"
#include "core/error_text.h"
#include "core/settings/workspace_reset.h"
#include "features/settings/change_email_dialog.h"
#include "features/settings/coming_soon_cover.h"
#include "features/settings/logo_upload.h"
#include "features/settings/reset_workspace_dialog.h"
#include "features/settings/settings_store.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/logo_fetcher.h"
#include "shared/platform/file_open_dialog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvik {

using namespace sorvik::settings;

namespace {

constexpr int kSaveFailureMs = 5000;

bool canEditSettings()
{
    return StaffPermissions::hasAccess(QStringLiteral("settings"), QStringLiteral("edit"));
}

// The navigator is looked up at the click, not when the button is made; without one the click does
// nothing.
QToolButton *makeBackButton(QWidget *screen)
{
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(QIcon(QStringLiteral(":/images/icon_back.svg")));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    QObject::connect(back, &QToolButton::clicked, screen, [screen] {
        if (Navigator *navigator = Navigator::current())
            navigator->pop(screen);
    });
    return back;
}

// The stored address may be remote: fetched with the documents' bounds.
QCoro::Task<void> showLogoFrom(QPointer<QToolButton> square, QString address)
{
    // showLogo does not wait for this coroutine, so both parameters are taken by value. A page
    // rebuild may delete the button during the fetch, which the guarded pointer shows, and a null
    // image leaves the present icon.
    QCoro::Task<QImage> fetching = pdf::fetchLogo(address);
    const QImage image = co_await fetching;
    if (square && !image.isNull())
        square->setIcon(QIcon(QPixmap::fromImage(image)));
}

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_shared<SettingsState>(SettingsState::defaults()))
    , m_canEdit(canEditSettings())
{
    setObjectName(QStringLiteral("SettingsScreen"));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "settingsScreen");
    // Without the view right the frame is not built and nothing is loaded, so the tab, body and
    // button pointers stay null. currentTab, setLoading and showLogo check for that.
    if (!StaffPermissions::hasAccess(QStringLiteral("settings"), QStringLiteral("view"))) {
        buildAccessDenied();
        return;
    }
    buildFrame();
    // The task is not awaited: it starts at once and carries on from the event loop after the
    // constructor has returned.
    loadAllSettings();
}

void SettingsScreen::buildAccessDenied()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->addWidget(makeBackButton(this));
    auto *title = new QLabel(QStringLiteral("Access Denied"));
    title->setObjectName(QStringLiteral("titleText"));
    theme::setRole(title, "settingsScreenTitle");
    row->addWidget(title, 1, Qt::AlignCenter);
    // Offsets the back button on the left, so the title sits near the middle.
    row->addSpacing(32);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccessDeniedPage(bar, QStringLiteral("You don't have permission to view settings."),
        AccessDeniedPage::Heading::InBar));
}

void SettingsScreen::buildFrame()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("settingsAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(bar, "settingsAppBar");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 12, 4);
    row->addWidget(makeBackButton(this));
    auto *title = new QLabel(QStringLiteral("Settings"));
    title->setObjectName(QStringLiteral("titleText"));
    theme::setRole(title, "settingsAppBarTitle");
    row->addWidget(title, 1, Qt::AlignCenter);
    m_busyMark = new QLabel(QStringLiteral("⟳"));
    m_busyMark->setObjectName(QStringLiteral("busySpinner"));
    theme::setRole(m_busyMark, "settingsScreenBusyMark");
    row->addWidget(m_busyMark);
    m_saveButton = new QToolButton;
    m_saveButton->setObjectName(QStringLiteral("saveAllButton"));
    m_saveButton->setIcon(QIcon(QStringLiteral(":/images/icon_save.svg")));
    m_saveButton->setIconSize(QSize(22, 22));
    m_saveButton->setToolTip(QStringLiteral("Save All"));
    m_saveButton->setAutoRaise(true);
    theme::setRole(m_saveButton, "settingsScreenBusyMark");
    connect(m_saveButton, &QToolButton::clicked, this, [this] { saveAllSettings(); });
    row->addWidget(m_saveButton);
    layout->addWidget(bar);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    // The order must match the one in rebuildPages, because a tab's index is used directly as its
    // page's index.
    for (const char *name : { "Company", "Bill", "Purchase", "Sales", "Tax", "Print", "Dashboard" })
        m_tabs->addTab(QString::fromLatin1(name));
    theme::setRole(m_tabs, "settingsScreenTabs");
    layout->addWidget(m_tabs);

    auto *centre = new QHBoxLayout;
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("settingsBody"));
    m_body->setMaximumWidth(1320);
    auto *spinner = new QLabel(QStringLiteral("Loading…"));
    spinner->setObjectName(QStringLiteral("bodySpinner"));
    spinner->setAlignment(Qt::AlignCenter);
    // The spinner must be added first: setLoading selects it as index 0 and the pages as index 1.
    m_body->addWidget(spinner);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("settingsPages"));
    m_body->addWidget(m_pages);
    centre->addWidget(m_body, 1);
    layout->addLayout(centre, 1);
    // Connected to the stack, which outlives the pages inside it, so a rebuild needs no new
    // connection.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    // Builds a first set of pages from the defaults; the load started by the constructor then
    // covers them with the spinner.
    setLoading(false);
}

int SettingsScreen::currentTab() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void SettingsScreen::setLoading(bool loading)
{
    m_isLoading = loading;
    if (!m_body)
        return;
    m_busyMark->setVisible(loading);
    m_saveButton->setVisible(!loading && m_canEdit);
    // Done after a save as well, so the boxes show what is held and not what was typed: a
    // whole-number box left at 12.9 comes back as 12.0.
    if (!loading)
        rebuildPages();
    m_body->setCurrentIndex(loading ? 0 : 1);
}

void SettingsScreen::rebuildPages()
{
    // Taken from the tab bar, since emptying the stack changes the stack's own current index. The
    // lower bound turns -1, no tab, into the first page.
    const int selected = std::max(0, m_tabs->currentIndex());
    while (m_pages->count() > 0) {
        QWidget *old = m_pages->widget(0);
        // This takes the page out of the stack but does not delete it or change its parent.
        m_pages->removeWidget(old);
        // Out of the tree at once (nothing finds the old editors), deleted
        // later (a click handler of the old page may still be running).
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // These point into the page just removed. showLogo takes a null square to mean that there is
    // no logo row and leaves the others alone.
    m_logoSquare = nullptr;
    m_chooseLogo = nullptr;
    m_logoBadge = nullptr;
    m_logoCover = nullptr;
    m_numberProblems.clear(); // the new boxes show stored values
    m_pages->addWidget(buildCompanyTab());
    m_pages->addWidget(buildBillTab());
    m_pages->addWidget(buildComingSoonOverlay(buildPurchaseTab()));
    m_pages->addWidget(buildComingSoonOverlay(buildSalesTab()));
    m_pages->addWidget(buildComingSoonOverlay(buildTaxTab()));
    m_pages->addWidget(buildPrintTab());
    m_pages->addWidget(buildComingSoonOverlay(buildDashboardTab()));
    m_pages->setCurrentIndex(selected);
}

// The cover goes into the stack in the page's place, so tabs and pages still match one to one.
QWidget *SettingsScreen::buildComingSoonOverlay(QWidget *page)
{
    auto *cover = new ComingSoonCover(page);
    connect(cover, &ComingSoonCover::comingSoonClicked, this, &SettingsScreen::showComingSoonMessage);
    return cover;
}

void SettingsScreen::showComingSoonMessage()
{
    showSnackBar(this, QStringLiteral("Coming Soon"), SnackKind::Info);
}

QCoro::Task<void> SettingsScreen::loadAllSettings()
{
    QPointer<SettingsScreen> self(this);
    setLoading(true);
    // Loaded into a state of its own: edits cannot happen meanwhile, and a
    // closed screen leaves it behind untouched.
    auto loaded = std::make_shared<SettingsState>(*m_state);
    // `loaded` starts as a copy of the present state, so whatever the load does not fill in keeps
    // its value.
    QCoro::Task<void> loading = SettingsStore::loadAll(loaded, AppGlobals::currentCompanyId);
    co_await loading;
    if (!stillShown(self))
        co_return;
    *m_state = *loaded;
    // The contents were assigned, not the pointer, so anything sharing the state object now sees
    // the loaded values.
    setLoading(false);
}

QCoro::Task<void> SettingsScreen::saveAllSettings()
{
    QPointer<SettingsScreen> self(this);
    // A box holding no number is refused by name and nothing is saved; the
    // pages stay as typed so it can be corrected.
    if (!m_numberProblems.isEmpty()) {
        // The map is sorted by "table.column", so with several problems the one with the lowest
        // key is shown, not necessarily the topmost box.
        showSnackBar(this, m_numberProblems.first(), SnackKind::Error);
        co_return;
    }
    setLoading(true);
    // Held back until the screen is known to be still shown; if it was closed, the failure is
    // dropped without a message.
    std::exception_ptr failure;
    try {
        // The last argument is false during a logo upload, which writes the address by itself
        // through saveLogoAddress.
        QCoro::Task<void> saving = SettingsStore::saveAll(
            *m_state, AppGlobals::currentCompanyId, QDateTime::currentDateTime(), !m_isUploadingLogo);
        co_await saving;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!stillShown(self))
        co_return;
    if (failure)
        showSnackBar(this, saveFailureText(failure), SnackKind::Error, kSaveFailureMs);
    else
        showSnackBar(this, QStringLiteral("Settings saved!"), SnackKind::Success);
    // Nothing is reloaded after a failure: the pages come from m_state, so the edits are still
    // there for another try.
    setLoading(false);
}

QCoro::Task<void> SettingsScreen::pickAndUploadLogo()
{
    QPointer<SettingsScreen> self(this);
    if (!AppGlobals::currentCompanyId || !m_canEdit)
        co_return;
    // Copied before the first wait, so the file and its address go to the same company even if the
    // current one changes meanwhile.
    const QString companyId = *AppGlobals::currentCompanyId;
    const QString title = QStringLiteral("Choose Image");
    const QStringList extensions = logoExtensions();
    QCoro::Task<std::optional<QString>> picking
        = platform::FileOpenDialog::instance().pickFile(window(), title, extensions);
    const std::optional<QString> chosen = co_await picking;
    // The order matters: the optional is tested before it is read. Leaving here is quiet and needs
    // no undoing, as the upload flag is not set yet.
    if (!stillShown(self) || !chosen || chosen->isEmpty() || !QFileInfo::exists(*chosen))
        co_return;

    // Must be set before showLogo, which reads it to lock the two logo buttons and show the cover.
    // The other editors stay usable.
    m_isUploadingLogo = true;
    showLogo();
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> storing = storeCompanyLogo(companyId, *chosen, QDateTime::currentDateTime());
        const QString address = co_await storing;
        // Skips only the screen's own members when it is gone. The upload goes on, because the
        // stored file is of no use until the company points to it.
        if (self) {
            m_state->profile.logo = address;
            m_pickedLogoFile = *chosen;
        }
        QCoro::Task<void> pointing = saveLogoAddress(AppGlobals::session(), companyId, address);
        co_await pointing;
        if (self)
            emit companyDataChanged();
    } catch (const std::exception &e) {
        failure = errorMessage(e);
    }
    if (!stillShown(self))
        co_return;
    if (failure)
        showSnackBar(this, QStringLiteral("Logo upload failed: ") + *failure, SnackKind::Error);
    else
        showSnackBar(this, QStringLiteral("Company logo updated!"), SnackKind::Success);
    // Cleared after a failure too, and before showLogo, or the logo buttons would stay locked.
    m_isUploadingLogo = false;
    showLogo();
}

QCoro::Task<void> SettingsScreen::confirmAndResetWorkspace()
{
    QPointer<SettingsScreen> self(this);
    // A reset does not start while a load, a save or another reset is running.
    if (!AppGlobals::currentCompanyId || !m_canEdit || m_isLoading)
        co_return;
    const QString companyId = *AppGlobals::currentCompanyId;
    QCoro::Task<QVariant> asking = Navigator::instance().showDialog(new ResetWorkspaceDialog, false);
    const QVariant answer = co_await asking;
    // Only an explicit true goes on; false or an empty answer from a dismissed dialog ends here.
    if (!stillShown(self) || answer != QVariant(true))
        co_return;

    setLoading(true);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> resetting = resetWorkspace(AppGlobals::session(), companyId);
        co_await resetting;
    } catch (const std::exception &e) {
        failure = errorMessage(e);
    }
    // Sent after a failure as well, since a reset that stopped halfway may already have removed
    // data. The screen need only exist, not be shown, for listeners to hear it.
    if (self)
        emit companyDataChanged();
    if (!stillShown(self))
        co_return;
    if (failure)
        showSnackBar(this, QStringLiteral("Reset failed: ") + *failure, SnackKind::Error);
    else
        showSnackBar(
            this, QStringLiteral("Workspace reset complete. All data has been deleted."), SnackKind::Success);
    setLoading(false);
}

QCoro::Task<void> SettingsScreen::askToChangeEmail()
{
    QPointer<SettingsScreen> self(this);
    if (!m_canEdit || m_isLoading)
        co_return;
    // With nobody signed in, the dialog starts from an empty address.
    const std::optional<backend::AuthUser> user = backend::signedInUser();
    const QString current = user ? user->email : QString();
    QCoro::Task<QVariant> asking = Navigator::instance().showDialog(new ChangeEmailDialog(current));
    const QVariant answer = co_await asking;
    const std::optional<EmailChangeRequest> request = ChangeEmailDialog::requestFrom(answer);
    // A dismissed dialog or an address that is no change ends here, before the spinner appears and
    // anything is sent.
    if (!stillShown(self) || !request || !isEmailChange(current, request->newEmail))
        co_return;

    setLoading(true);
    QCoro::Task<backend::AuthUser> changing
        = backend::backend().auth().changeEmail(request->newEmail, request->currentPassword);
    // The wait below reports a failure itself with this prefix, so this method only has a message
    // for success.
    const StepFailure failure { .snackPrefix = QStringLiteral("Error changing email: "),
        .describe = errorMessage };
    auto step = resultIfShown(this, std::move(changing), failure);
    // No result can mean a failure or a closed screen, so the screen is checked separately before
    // the spinner is taken away.
    const bool changed = (co_await step).has_value();
    if (!stillShown(self))
        co_return;
    if (changed)
        showSnackBar(this, QStringLiteral("Email updated successfully!"), SnackKind::Success);
    setLoading(false);
}

void SettingsScreen::showLogo()
{
    if (!m_logoSquare)
        return;
    m_logoSquare->setEnabled(!m_isUploadingLogo && m_canEdit);
    m_chooseLogo->setEnabled(!m_isUploadingLogo && m_canEdit);
    m_logoCover->setVisible(m_isUploadingLogo);
    m_logoBadge->setVisible(!m_isUploadingLogo);
    // The picked file wins over the stored address, so a new logo shows without being downloaded
    // again.
    if (!m_pickedLogoFile.isEmpty()) {
        m_logoSquare->setIcon(QIcon(QPixmap(m_pickedLogoFile)));
        return;
    }
    const QString address = m_state->profile.logo;
    if (address.isEmpty()) {
        // During a first upload the square is left blank, so no shop icon shows beneath the cover.
        m_logoSquare->setIcon(m_isUploadingLogo ? QIcon() : QIcon(QStringLiteral(":/images/icon_store.svg")));
        return;
    }
    // Not awaited: the square keeps its present icon until the image arrives.
    showLogoFrom(QPointer<QToolButton>(m_logoSquare), address);
}

} // namespace sorvik
