/*
 * Hosts the dashboard inside one of two frames, wide or narrow, and swaps the frame when a show or
 * resize crosses the desktop limit. The dashboard and the update prompt live as long as the
 * screen, while sidebars, top bar and period box belong to a frame or drawer and are rebuilt, so
 * the pointers to them are cleared whenever their owner goes. Sidebar and dashboard signals end in
 * a route pushed on the navigator or in a session action that replaces this screen. The session
 * actions are coroutines and check that the screen is still shown before they touch it again.
 */
#include "app/shell/home_screen.h"

#include "app/shell/animated_sidebar.h"
#include "app/shell/home_dialogs.h"
#include "app/shell/home_session_actions.h"
#include "app/shell/update_prompt.h"
#include "core/funds/funds_service.h"
#include "features/auth/company_selection_screen.h"
#include "features/auth/login_screen.h"
#include "features/dashboard/dashboard_view.h"
#include "features/staff/pin_login_screen.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/company_data_events.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/responsive.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// Shared by the fixed sidebar, the drawer and the scrim's click test; the three must agree, or
// clicks beside the drawer would be misjudged.
constexpr int kSidebarWidth = 300;
constexpr int kTopBarHeight = 72;
constexpr int kContentMaxWidth = 1360;

// The dimmed area behind the drawer; a click outside the drawer closes it.
class DrawerScrim : public QWidget
{
public:
    DrawerScrim(QWidget *parent, std::function<void()> onOutsideClick)
        : QWidget(parent)
        , m_onOutsideClick(std::move(onOutsideClick))
    {
        setObjectName(QStringLiteral("drawerScrim"));
        setAttribute(Qt::WA_StyledBackground);
        theme::setRole(this, "drawerScrim");
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press the sidebar does not accept travels up to the scrim, so the position is tested
        // and one over the drawer leaves it open. The callback waits for the event loop because it
        // hides the scrim and schedules its deletion, which should not happen inside the scrim's
        // own mouse handler. With the scrim as context, the timer is dropped if the scrim dies
        // first.
        if (event->position().x() > kSidebarWidth)
            QTimer::singleShot(0, this, m_onOutsideClick);
    }

private:
    std::function<void()> m_onOutsideClick;
};

QToolButton *iconButton(
    const QString &glyph, const QString &tooltip, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setMinimumSize(36, 36);
    return button;
}

// Centres its one child and caps its width.
QWidget *centredAndCapped(QWidget *child, int maxWidth)
{
    auto *holder = new QWidget;
    child->setParent(holder);
    child->setMaximumWidth(maxWidth);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return holder;
}

} // namespace

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
    , m_title(AppGlobals::currentCompanyName.value_or(QStringLiteral("Sorvik ERP")))
{
    setObjectName(QStringLiteral("HomeScreen"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "homeScreen");
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // One dashboard for the life of the main window; each layout borrows it.
    m_dashboard = new DashboardView(this);
    // Hidden until a frame takes it in; as a bare child outside the layout it would otherwise
    // appear with the screen at an arbitrary place.
    m_dashboard->hide();
    connect(m_dashboard, &DashboardView::openRequested, this, &HomeScreen::openDashboardTarget);
    connect(m_dashboard, &DashboardView::menuRequested, this, &HomeScreen::openDrawer);
    // A new logo or a reset shows here at once, not at the next start.
    connect(
        &CompanyDataEvents::instance(), &CompanyDataEvents::changed, this, &HomeScreen::fetchDashboardData);
    connect(
        &m_dashboard->data(), &DashboardDataLoader::companyLogoChanged, this, &HomeScreen::showCompanyLogo);
    connect(&m_dashboard->data(), &DashboardDataLoader::periodChanged, this, [this](const QString &period) {
        if (m_periodBox) {
            // Without the blocker, setting the text would emit currentTextChanged and send the
            // period back to the dashboard it just came from.
            const QSignalBlocker blocker(m_periodBox);
            m_periodBox->setCurrentText(period);
        }
    });
    m_updates = new UpdatePrompt(this);
}

QString HomeScreen::chosenPeriod() const
{
    return m_dashboard->data().chosenPeriod();
}

// At most one of the two exists: the drawer opens only in the narrow layout, and build() closes it
// before it makes a fixed sidebar.
AnimatedSidebar *HomeScreen::sidebar() const
{
    return m_fixedSidebar ? m_fixedSidebar : m_drawerSidebar;
}

// The layout is checked at each show, but everything after the m_opened test runs once. That keeps
// the navigator connection single and the first load and update check from repeating when the
// screen is hidden and shown again.
void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    build();
    if (m_opened)
        return;
    m_opened = true;
    setFocus();
    if (Navigator *navigator = Navigator::current()) {
        // Back on top after a screen above it closed: take the keyboard
        // again when nothing holds it, so Esc reaches this screen, and read
        // the figures again, since whatever was open may have saved.
        connect(navigator, &Navigator::screensChanged, this, [this, navigator] {
            const bool onTop = navigator->topScreen() == this;
            // Only the change from covered to uncovered counts. Pushing a screen stores false,
            // closing it gives true against that false and reloads; a further change while this
            // screen stays on top finds true twice and does nothing. The company test below skips
            // the reload once the session has dropped its company.
            const bool backOnTop = onTop && !m_onTop;
            m_onTop = onTop;
            if (onTop && !isAncestorOf(window()->focusWidget()))
                setFocus();
            if (backOnTop && AppGlobals::currentCompanyId)
                fetchDashboardData();
        });
        // Seeds the comparison above, so that the first signal is not taken for a return when this
        // screen has been on top all along.
        m_onTop = navigator->topScreen() == this;
    }
    if (!AppGlobals::currentCompanyId) {
        // Nothing to show without a company: back to the chooser.
        QPointer<HomeScreen> self(this);
        // Deferred so that the navigator does not replace this screen while its show event is
        // still running.
        QTimer::singleShot(0, this, [self] {
            if (stillShown(self)) {
                if (Navigator *navigator = Navigator::current())
                    navigator->replace(new CompanySelectionScreen(false));
            }
        });
        return;
    }
    fetchDashboardData();
    // The database was read at start: the funds copy follows it.
    FundsService::refreshCopy(*AppGlobals::currentCompanyId);
    m_updates->checkForUpdates();
}

// Before the first show only the drawer is looked at, since showEvent builds the frame. The drawer
// is placed last because build() may just have closed it.
void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        build();
    placeDrawer();
}

// m_wide starts empty, which equals neither true nor false, so the first call always builds. Later
// calls return at once unless the limit is crossed: with a limit of 1100, going from 1200 to 1150
// keeps the frame, going on to 1050 replaces it.
void HomeScreen::build()
{
    const bool wide = Responsive::isDesktop(this);
    if (m_wide == wide)
        return;
    m_wide = wide;
    closeSidebarIfNeeded();
    m_dashboard->hide();
    // The dashboard must leave the old frame before that frame is deleted, or it would be
    // destroyed along with it as a child.
    m_dashboard->setParent(this);
    // The box belongs to the old top bar. Cleared here, it stays null in the narrow layout, and
    // the periodChanged handler skips it.
    m_periodBox = nullptr;
    if (m_frame) {
        layout()->removeWidget(m_frame);
        m_frame->hide();
        m_frame->deleteLater();
    }
    // Cleared before the new frame is built, because only the wide layout sets it again; a stale
    // pointer would reach sidebar() and showCompanyLogo().
    m_fixedSidebar = nullptr;
    m_frame = wide ? buildWideLayout() : buildNarrowLayout();
    layout()->addWidget(m_frame);
}

QWidget *HomeScreen::buildWideLayout()
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("wideLayout"));
    m_fixedSidebar = buildSidebar();
    m_fixedSidebar->setParent(frame);
    m_fixedSidebar->setFixedWidth(kSidebarWidth);

    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("contentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The top bar built below carries title, refresh and period here, so the dashboard's own
    // header is switched off.
    m_dashboard->setHeaderVisible(false);
    scroll->setWidget(centredAndCapped(m_dashboard, kContentMaxWidth));
    // build() hid the dashboard explicitly, and Qt does not show such a child along with its
    // parent, so it needs its own show().
    m_dashboard->show();

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(scroll, 1);

    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_fixedSidebar);
    row->addLayout(column, 1);
    return frame;
}

// There is no top bar and no fixed sidebar here; the dashboard's header stands in, and its menu
// request opens the drawer. The stretch under the dashboard takes the spare height in a tall
// window.
QWidget *HomeScreen::buildNarrowLayout()
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("narrowLayout"));
    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("contentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    m_dashboard->setHeaderVisible(true);
    innerLayout->addWidget(m_dashboard);
    innerLayout->addStretch(1);
    // Called after the layout has given the dashboard its new parent; a widget shown without one
    // would open as a window of its own.
    m_dashboard->show();
    scroll->setWidget(inner);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return frame;
}

QWidget *HomeScreen::buildTopBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setFixedHeight(kTopBarHeight);
    theme::setRole(bar, "topBar");
    auto *title = new QLabel(m_title, bar);
    title->setObjectName(QStringLiteral("topBarTitle"));
    theme::setRole(title, "dashTitle");
    auto *updates = iconButton(
        QStringLiteral("⇩"), QStringLiteral("Check Updates"), QStringLiteral("checkUpdatesButton"), bar);
    connect(updates, &QToolButton::clicked, this, &HomeScreen::checkForWindowsUpdate);
    auto *refresh
        = iconButton(QStringLiteral("⟳"), QStringLiteral("Refresh"), QStringLiteral("refreshButton"), bar);
    connect(refresh, &QToolButton::clicked, this, &HomeScreen::fetchDashboardData);
    auto *period = new QComboBox(bar);
    period->setObjectName(QStringLiteral("periodBox"));
    period->addItems(m_dashboard->data().periodPresets());
    period->setCurrentText(chosenPeriod());
    // Connected only after the box is filled and set. Adding the first item already changes the
    // current text, so an earlier connection would overwrite the chosen period with the first
    // preset.
    connect(period, &QComboBox::currentTextChanged, m_dashboard, &DashboardView::choosePeriod);
    m_periodBox = period;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 0, 24, 0);
    layout->addWidget(title, 1);
    layout->addWidget(updates);
    layout->addWidget(refresh);
    layout->addWidget(period);
    return bar;
}

// Serves both the fixed sidebar and the drawer, so an action added here works in both. The caller
// sets the parent. It starts with the last logo received, which spares a rebuilt sidebar from
// waiting for the next logo signal.
AnimatedSidebar *HomeScreen::buildSidebar()
{
    auto *sidebar = new AnimatedSidebar(m_logo, m_title);
    connect(sidebar, &AnimatedSidebar::entryActivated, this, &HomeScreen::openEntry);
    connect(sidebar, &AnimatedSidebar::switchCompanyRequested, this, &HomeScreen::switchCompany);
    // The returned task is dropped; a QCoro coroutine runs on without it.
    connect(sidebar, &AnimatedSidebar::switchUserRequested, this, [this] { switchUser(); });
    connect(sidebar, &AnimatedSidebar::logoutRequested, this, [this] { signOut(); });
    return sidebar;
}

// Does nothing in the wide layout or while a drawer is open, so repeated menu requests cannot
// stack scrims. The drawer is placed before it is shown and then raised over the frame, since it
// sits outside the layout.
void HomeScreen::openDrawer()
{
    if (isWideLayout() || m_drawer)
        return;
    QPointer<HomeScreen> self(this);
    m_drawer = new DrawerScrim(this, [self] {
        if (self)
            self->closeSidebarIfNeeded();
    });
    m_drawerSidebar = buildSidebar();
    m_drawerSidebar->setParent(m_drawer);
    placeDrawer();
    m_drawer->show();
    m_drawer->raise();
    m_drawerSidebar->show();
}

// The scrim is not managed by a layout and has to follow the screen by hand. At 800 by 600 the
// scrim fills all of it and the sidebar takes 300 by 600; at a width of 280 the sidebar covers the
// whole scrim. Testing m_drawer alone is enough because both pointers are set and cleared
// together.
void HomeScreen::placeDrawer()
{
    if (!m_drawer)
        return;
    m_drawer->setGeometry(rect());
    m_drawerSidebar->setGeometry(0, 0, qMin(kSidebarWidth, width()), height());
}

void HomeScreen::closeSidebarIfNeeded()
{
    if (!m_drawer)
        return;
    // Read before hiding, because Qt moves the focus away from a hidden widget. Taking it back
    // keeps Esc arriving at this screen.
    const bool hadFocus = m_drawer->isAncestorOf(window()->focusWidget());
    m_drawer->hide();
    if (hadFocus)
        setFocus();
    // The call may come from a signal of the sidebar inside this drawer, so deletion waits for the
    // event loop. The pointers are cleared right away: a second call returns early, and a new
    // drawer can open before the old one is gone.
    m_drawer->deleteLater();
    m_drawer = nullptr;
    m_drawerSidebar = nullptr;
}

void HomeScreen::openEntry(SidebarTarget target)
{
    closeSidebarIfNeeded();
    openRoute({ SidebarEntries::routeOf(target) });
}

void HomeScreen::openDashboardTarget(DashboardTarget target)
{
    openRoute(routeFor(target));
}

// An empty route, such as a heading's, is ignored, and so is one for which the navigator builds no
// screen.
void HomeScreen::openRoute(const Route &route)
{
    // The dashboard's own entry stays here.
    if (route.name.isEmpty() || route.name == routes::kHome)
        return;
    // The figures are read again when this screen is back on top.
    if (Navigator *navigator = Navigator::current()) {
        if (QWidget *screen = navigator->routes().build(route))
            navigator->push(screen);
    }
}

// The company is cleared before the chooser is constructed, so the chooser starts from a session
// without one.
void HomeScreen::switchCompany()
{
    closeSidebarIfNeeded();
    HomeSessionActions::switchCompany();
    if (Navigator *navigator = Navigator::current())
        navigator->replace(new CompanySelectionScreen(true));
}

// The lookup changes nothing, and the screen may be gone when it returns, so self is checked
// before any member is used. A failed lookup leaves everything as it was.
QCoro::Task<void> HomeScreen::switchUser()
{
    QPointer<HomeScreen> self(this);
    auto lookup = HomeSessionActions::switchUser();
    const SwitchUserOutcome outcome = co_await lookup;
    if (!stillShown(self) || outcome == SwitchUserOutcome::Failed)
        co_return;
    closeSidebarIfNeeded();
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    if (outcome == SwitchUserOutcome::NoOtherUsers) {
        auto telling = navigator->showDialog(new NoOtherUsersDialog);
        co_await telling;
        co_return;
    }
    // Reached only when there is someone to switch to and a navigator to move with; earlier exits
    // therefore keep the current staff member signed in.
    HomeSessionActions::leaveStaffForSwitch();
    navigator->replace(new PinLoginScreen(true));
}

// The login screen replaces this one only after a successful sign-out; otherwise the user stays
// here with the session values intact.
QCoro::Task<void> HomeScreen::signOut()
{
    QPointer<HomeScreen> self(this);
    auto signingOut = HomeSessionActions::signOut();
    const bool signedOut = co_await signingOut;
    if (signedOut && stillShown(self)) {
        if (Navigator *navigator = Navigator::current())
            navigator->replace(new LoginScreen);
    }
}

// Without a navigator the answer is false, which the caller takes as staying open.
QCoro::Task<bool> HomeScreen::showExitConfirmationDialog()
{
    if (!Navigator::current())
        co_return false;
    auto asking = askConfirmation(QStringLiteral("Exit App"),
        QStringLiteral("Are you sure you want to exit Sorvik ERP?"), QStringLiteral("Exit"), theme::twRed500);
    const bool exit = co_await asking;
    co_return exit;
}

QCoro::Task<void> HomeScreen::onBackRequest()
{
    QPointer<HomeScreen> self(this);
    auto asking = showExitConfirmationDialog();
    const bool exit = co_await asking;
    if (exit && stillShown(self))
        window()->close();
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    // Esc is the back request of a desktop window. The wide layout has no
    // guard; the narrow one closes its drawer first, then asks before exiting.
    if (event->key() == Qt::Key_Escape && !isWideLayout()) {
        event->accept();
        if (m_drawer)
            closeSidebarIfNeeded();
        else
            onBackRequest();
        return;
    }
    // Esc in the wide layout also ends up here, and the base class ignores it so that it can pass
    // on to the parent.
    QWidget::keyPressEvent(event);
}

void HomeScreen::fetchDashboardData()
{
    m_dashboard->refresh();
}

void HomeScreen::checkForWindowsUpdate()
{
    m_updates->checkForWindowsUpdate();
}

void HomeScreen::showCompanyLogo()
{
    // Kept in m_logo for sidebars built later, then passed to whichever one exists now. A missing
    // logo becomes an empty string, which also replaces an earlier logo.
    m_logo = m_dashboard->data().companyLogo().value_or(QString());
    if (m_fixedSidebar)
        m_fixedSidebar->setLogoAddress(m_logo);
    if (m_drawerSidebar)
        m_drawerSidebar->setLogoAddress(m_logo);
}

} // namespace sorvik
