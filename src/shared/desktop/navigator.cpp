#include "shared/desktop/navigator.h"

#include "core/debug_log.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/screen_guard.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <coroutine>
#include <utility>

namespace sorvik {

// The outcome of one screen, dialog or sheet, shared with whoever awaits it.
struct NavigatorRouteResult
{
    bool done = false;
    QVariant value;
    std::coroutine_handle<> waiter;

    // Records the outcome; the navigator resumes the waiter later.
    void complete(const QVariant &result)
    {
        if (done)
            return;
        done = true;
        value = result;
    }

    void resumeWaiter()
    {
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

namespace {

Navigator *g_current = nullptr;

constexpr int kSheetMaxWidth = 640;
constexpr int kDialogMinWidth = 360;
constexpr QMargins kDialogMargins { 24, 20, 24, 16 };
constexpr int kSheetTopPadding = 12;
constexpr int kSheetRadius = 20;

// White card with rounded upper corners holding a sheet's content.
class SheetFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // Extend below the bottom edge so only the upper corners are round.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kSheetRadius), kSheetRadius, kSheetRadius);
    }
};

// Refuses the user's attempts to close a dialog that must stay (the title
// bar, the window manager, close()). Installed on the dialog itself, never
// application-wide: QDialog::done() installs its own filter after this one,
// which goes first and lets the dialog's own close through. Refusing that
// close would leave the hidden dialog registered as modal, blocking every
// click and key of the window.
class CloseRefuser : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        event->ignore();
        return true;
    }
};

struct RouteAwaiter
{
    std::shared_ptr<NavigatorRouteResult> result;
    bool await_ready() const noexcept { return result->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { result->waiter = handle; }
    QVariant await_resume() const { return result->value; }
};

bool isEscape(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

Navigator::Navigator(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_stack = new QStackedWidget(window);
    m_stack->setObjectName(QStringLiteral("navigatorStack"));
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window)) {
        mainWindow->setCentralWidget(m_stack);
    } else {
        QLayout *layout = window->layout();
        if (!layout) {
            layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(m_stack);
    }
    window->installEventFilter(this);
    qApp->installEventFilter(this);
    g_current = this;
}

Navigator::~Navigator()
{
    if (g_current == this)
        g_current = nullptr;
    qApp->removeEventFilter(this);
    std::vector<Entry> open = std::exchange(m_routes, {});
    for (const Entry &entry : open) {
        markClosed(entry.widget.data());
        markClosed(entry.scrim.data());
    }
    // The waiting code runs now, to its end (its screen reads as closed), so
    // no suspended frame is left and nothing resumes once the navigator is
    // gone: first the routes that closed before, then the open ones with no
    // result.
    resumeClosedRoutes();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        it->result->complete({});
        it->result->resumeWaiter();
    }
}

void Navigator::resumeClosedRoutes()
{
    while (!m_closedRoutes.empty()) {
        const std::shared_ptr<NavigatorRouteResult> result = m_closedRoutes.front();
        m_closedRoutes.erase(m_closedRoutes.begin());
        result->resumeWaiter();
    }
}

Navigator &Navigator::instance()
{
    if (!g_current)
        qFatal("Navigator::instance() called before the main window created its navigator");
    return *g_current;
}

Navigator *Navigator::current()
{
    return g_current;
}
QWidget *Navigator::window() const
{
    return m_window;
}
QStackedWidget *Navigator::stack() const
{
    return m_stack;
}

QWidget *Navigator::topScreen() const
{
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (it->kind == Kind::Screen)
            return it->widget.data();
    }
    return nullptr;
}

int Navigator::screenCount() const
{
    return static_cast<int>(std::count_if(
        m_routes.begin(), m_routes.end(), [](const Entry &e) { return e.kind == Kind::Screen; }));
}

QList<QWidget *> Navigator::openOverlays() const
{
    QList<QWidget *> result;
    for (const Entry &entry : m_routes) {
        if (entry.kind != Kind::Screen)
            result << entry.widget.data();
    }
    return result;
}

QCoro::Task<QVariant> Navigator::awaitResult(std::shared_ptr<NavigatorRouteResult> result)
{
    // A named awaiter: g++ 12 destroys a temporary one twice (found with ASan).
    RouteAwaiter awaiter { std::move(result) };
    co_return co_await awaiter;
}

namespace {
QCoro::Task<QVariant> closedAtOnce()
{
    co_return QVariant();
}
} // namespace

std::shared_ptr<NavigatorRouteResult> Navigator::addScreen(QWidget *screen)
{
    m_stack->addWidget(screen);
    Entry entry { Kind::Screen, screen, {}, true, std::make_shared<NavigatorRouteResult>(), {} };
    connect(screen, &QObject::destroyed, this, &Navigator::forget);
    m_routes.push_back(entry);
    refresh();
    emit screensChanged();
    return entry.result;
}

QCoro::Task<QVariant> Navigator::push(QWidget *screen)
{
    if (!screen || indexOf(screen) >= 0)
        return closedAtOnce();
    return awaitResult(addScreen(screen));
}

void Navigator::replace(QWidget *screen)
{
    if (!screen || indexOf(screen) >= 0)
        return;
    int old = -1;
    for (int i = static_cast<int>(m_routes.size()) - 1; i >= 0 && old < 0; --i) {
        if (m_routes[static_cast<size_t>(i)].kind == Kind::Screen)
            old = i;
    }
    if (old < 0) {
        addScreen(screen);
        return;
    }
    // The new screen takes the old one's place in the order.
    Entry replaced = m_routes[static_cast<size_t>(old)];
    m_stack->addWidget(screen);
    connect(screen, &QObject::destroyed, this, &Navigator::forget);
    m_routes[static_cast<size_t>(old)]
        = Entry { Kind::Screen, screen, {}, true, std::make_shared<NavigatorRouteResult>(), {} };
    finish(replaced, {});
    refresh();
    emit screensChanged();
}

void Navigator::pushAndRemoveAll(QWidget *screen)
{
    if (!screen)
        return;
    std::vector<Entry> old;
    for (const Entry &entry : m_routes) {
        if (entry.widget != screen)
            old.push_back(entry);
    }
    if (indexOf(screen) >= 0) {
        disconnect(screen, nullptr, this, nullptr);
        m_stack->removeWidget(screen);
    }
    m_routes.clear();
    addScreen(screen);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        finish(*it, {});
}

void Navigator::pop(QWidget *screen, QVariant result)
{
    const int i = indexOf(screen);
    if (i < 0)
        return;
    if (m_routes[static_cast<size_t>(i)].kind == Kind::Screen && screenCount() == 1) {
        logError(QStringLiteral("Navigator: "),
            QStringLiteral("the root screen cannot be popped; replace it instead"));
        return;
    }
    close(i, result);
}

void Navigator::close(int index, const QVariant &result)
{
    Entry entry = m_routes[static_cast<size_t>(index)];
    m_routes.erase(m_routes.begin() + index);
    finish(entry, result, result.isValid() ? topScreen() : nullptr);
    refresh();
    if (entry.kind == Kind::Screen)
        emit screensChanged();
}

QCoro::Task<QVariant> Navigator::showDialog(QDialog *dialog, bool dismissible)
{
    if (!dialog || indexOf(dialog) >= 0)
        return closedAtOnce();
    dialog->setParent(m_window, dialog->windowFlags() | Qt::Dialog);
    frameDialog(dialog);
    if (!dismissible) {
        dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
        dialog->installEventFilter(new CloseRefuser(dialog));
    }
    // The window under a dialog dims, as under a sheet.
    QWidget *scrim = makeScrim(QStringLiteral("dialogScrim"));
    Entry entry { Kind::Dialog, dialog, scrim, dismissible, std::make_shared<NavigatorRouteResult>(), {} };
    connect(dialog, &QDialog::finished, this, [this, dialog](int code) {
        const int i = indexOf(dialog);
        if (i < 0)
            return;
        close(i,
            code == QDialog::Accepted       ? QVariant(true)
                : code == QDialog::Rejected ? QVariant()
                                            : QVariant(code));
    });
    connect(dialog, &QObject::destroyed, this, &Navigator::forget);
    m_routes.push_back(entry);
    showScrim(scrim);
    fitDialog(dialog);
    dialog->open();
    return awaitResult(entry.result);
}

QCoro::Task<QVariant> Navigator::showBottomSheet(QWidget *sheet, bool dismissible)
{
    if (!sheet || indexOf(sheet) >= 0)
        return closedAtOnce();
    QWidget *scrim = makeScrim(QStringLiteral("bottomSheetScrim"));
    auto *frame = new SheetFrame(scrim);
    frame->setObjectName(QStringLiteral("bottomSheet"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, kSheetTopPadding, 0, 0);
    // A sheet taller than the window scrolls; its fields keep their height.
    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("bottomSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    theme::setRole(scroll, "bottomSheetScroll");
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(sheet);
    sheet->setAutoFillBackground(false);
    frameLayout->addWidget(scroll);
    scrim->installEventFilter(this);
    Entry entry { Kind::Sheet, sheet, scrim, dismissible, std::make_shared<NavigatorRouteResult>(), frame };
    connect(sheet, &QObject::destroyed, this, &Navigator::forget);
    m_routes.push_back(entry);
    placeSheet(entry);
    showScrim(scrim);
    frame->show();
    sheet->show();
    sheet->setFocus();
    return awaitResult(entry.result);
}

bool Navigator::closeTopmost()
{
    if (m_routes.empty())
        return false;
    const Entry &top = m_routes.back();
    if (top.kind != Kind::Screen && !top.dismissible)
        return false;
    if (top.kind == Kind::Screen && screenCount() == 1)
        return false;
    // A screen holding unsaved work asks first and closes itself if told to.
    if (LeaveGuard *guard = top.kind == Kind::Screen ? LeaveGuard::of(top.widget) : nullptr;
        guard && guard->holdsWork()) {
        guard->leave();
        return true;
    }
    close(static_cast<int>(m_routes.size()) - 1, {});
    return true;
}

void Navigator::finish(Entry entry, const QVariant &result, QWidget *heir)
{
    if (entry.kind == Kind::Screen && entry.widget)
        emit screenClosed(entry.widget.data(), heir);
    if (QWidget *widget = entry.widget.data()) {
        disconnect(widget, nullptr, this, nullptr);
        widget->removeEventFilter(this);
        markClosed(widget);
        if (entry.kind == Kind::Screen)
            m_stack->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    if (QWidget *scrim = entry.scrim.data()) {
        markClosed(scrim);
        scrim->hide();
        scrim->deleteLater();
    }
    entry.result->complete(result);
    // The waiter resumes from the event loop, so the awaiting code never runs
    // in the middle of the navigator's own bookkeeping; the navigator holds
    // it until then, and its destructor resumes what is still queued.
    if (entry.result->waiter) {
        m_closedRoutes.push_back(entry.result);
        QMetaObject::invokeMethod(this, &Navigator::resumeClosedRoutes, Qt::QueuedConnection);
    }
}

// Shows the last screen, and only the dialogs and sheets opened after it.
void Navigator::refresh()
{
    size_t lastScreen = 0;
    for (size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].kind == Kind::Screen)
            lastScreen = i;
    }
    for (size_t i = 0; i < m_routes.size(); ++i) {
        const Entry &entry = m_routes[i];
        if (!entry.widget)
            continue;
        const bool above = i > lastScreen;
        if (entry.kind == Kind::Screen && i == lastScreen)
            m_stack->setCurrentWidget(entry.widget);
        else if (entry.kind == Kind::Sheet && entry.scrim && entry.scrim->isVisible() != above)
            entry.scrim->setVisible(above);
        else if (entry.kind == Kind::Dialog && entry.widget->isVisible() != above) {
            entry.widget->setVisible(above);
            if (entry.scrim)
                entry.scrim->setVisible(above);
        }
    }
}

// A widget deleted by someone else closes without a result.
void Navigator::forget(QObject *widget)
{
    for (size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].widget.data() == widget || m_routes[i].widget.isNull()) {
            Entry entry = m_routes[i];
            m_routes.erase(m_routes.begin() + static_cast<std::ptrdiff_t>(i));
            entry.widget.clear();
            finish(entry, {});
            refresh();
            if (entry.kind == Kind::Screen)
                emit screensChanged();
            return;
        }
    }
}

QWidget *Navigator::screenOf(const QWidget *widget) const
{
    int route = -1;
    for (const QWidget *w = widget; w && route < 0; w = w->parentWidget())
        route = indexOf(w);
    for (int i = route; i >= 0; --i) {
        if (m_routes[static_cast<size_t>(i)].kind == Kind::Screen)
            return m_routes[static_cast<size_t>(i)].widget.data();
    }
    return nullptr;
}

int Navigator::indexOf(const QObject *widget) const
{
    for (size_t i = 0; i < m_routes.size(); ++i) {
        if (widget && m_routes[i].widget.data() == widget)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The height a widget's content asks for at `width`, never below its minimum.
int contentHeight(QWidget *widget, int width)
{
    QLayout *layout = widget->layout();
    if (!layout)
        return std::max(
            { widget->sizeHint().height(), widget->minimumSizeHint().height(), widget->minimumHeight() });
    const int wanted
        = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    return std::max({ wanted, layout->totalMinimumSize().height(), widget->minimumHeight() });
}

} // namespace

QWidget *Navigator::makeScrim(const QString &name) const
{
    auto *scrim = new QWidget(m_window);
    scrim->setObjectName(name);
    scrim->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(scrim, "scrim");
    scrim->setGeometry(m_window->rect());
    return scrim;
}

void Navigator::showScrim(QWidget *scrim) const
{
    scrim->show();
    scrim->raise();
    // Messages already showing stay readable above the scrim.
    if (QWidget *snackBars
        = m_window->findChild<QWidget *>(QStringLiteral("snackBarHost"), Qt::FindDirectChildrenOnly))
        snackBars->raise();
}

// A dialog is drawn as a white card with a border and room around its
// content, whether or not a window manager frames it; one that paints
// itself (a frameless or see-through loader) keeps its own look.
void Navigator::frameDialog(QDialog *dialog)
{
    if (dialog->windowFlags().testFlag(Qt::FramelessWindowHint)
        || dialog->testAttribute(Qt::WA_TranslucentBackground))
        return;
    dialog->setAttribute(Qt::WA_StyledBackground);
    theme::setState(dialog, "framed", true);
    // Margins the dialog left to the style become the kit's.
    QLayout *layout = dialog->layout();
    if (!layout)
        return;
    QStyle *style = dialog->style();
    const QMargins styleMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, dialog),
        style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, dialog),
        style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, dialog),
        style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, dialog));
    if (layout->contentsMargins() == styleMargins)
        layout->setContentsMargins(kDialogMargins);
}

void Navigator::placeSheet(const Entry &entry) const
{
    if (!entry.scrim || !entry.widget || !entry.frame || !m_window)
        return;
    QWidget *frame = entry.frame;
    const QRect area = m_window->rect();
    entry.scrim->setGeometry(area);
    const int width = std::min(area.width(), kSheetMaxWidth);
    // As high as its content, at most nine tenths of the window; beyond that
    // the content scrolls inside the sheet.
    const int wanted = contentHeight(entry.widget, width) + kSheetTopPadding;
    const int height = std::min(wanted, area.height() * 9 / 10);
    const QRect geometry((area.width() - width) / 2, area.height() - height, width, height);
    if (frame->geometry() != geometry)
        frame->setGeometry(geometry);
}

// A dialog grows to what its content asks for, within the main window's
// screen; a size its code or the user gave it is kept when larger.
void Navigator::fitDialog(QDialog *dialog) const
{
    if (!dialog)
        return;
    QSize wanted = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
    if (dialog->property("framed").toBool())
        wanted.setWidth(std::max(wanted.width(), kDialogMinWidth));
    if (dialog->testAttribute(Qt::WA_Resized))
        wanted = wanted.expandedTo(dialog->size());
    if (m_window && m_window->screen())
        wanted = wanted.boundedTo(m_window->screen()->availableGeometry().size());
    if (dialog->size() != wanted)
        dialog->resize(wanted);
}

bool Navigator::screensHoldWork() const
{
    return std::any_of(m_routes.begin(), m_routes.end(), [](const Entry &entry) {
        const LeaveGuard *guard = entry.kind == Kind::Screen ? LeaveGuard::of(entry.widget) : nullptr;
        return guard && guard->holdsWork();
    });
}

QCoro::Task<void> Navigator::confirmWindowClose()
{
    QPointer<Navigator> self(this);
    m_askingToClose = true;
    const bool discard = co_await askDiscardWork();
    if (!self)
        co_return;
    m_askingToClose = false;
    if (!discard || !m_window)
        co_return;
    m_closeConfirmed = true;
    m_window->close();
    m_closeConfirmed = false;
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    // The window's close button or Alt+F4 while an editor holds lines: the
    // same question as leaving the editor; Cancel keeps window and lines.
    if (watched == m_window && event->type() == QEvent::Close && !m_closeConfirmed
        && (m_askingToClose || screensHoldWork())) {
        event->ignore();
        if (!m_askingToClose)
            confirmWindowClose();
        return true;
    }
    if (watched == m_window && event->type() == QEvent::Resize) {
        for (const Entry &entry : m_routes) {
            if (entry.kind == Kind::Dialog && entry.scrim)
                entry.scrim->setGeometry(m_window->rect());
            placeSheet(entry);
        }
        return false;
    }
    // Content that grows or shrinks (a search list, a batch area) re-sizes
    // its sheet or dialog; the application-wide filter sees every request.
    if (event->type() == QEvent::LayoutRequest) {
        for (const Entry &entry : m_routes) {
            if (entry.widget != watched)
                continue;
            if (entry.kind == Kind::Sheet)
                placeSheet(entry);
            else if (entry.kind == Kind::Dialog)
                fitDialog(qobject_cast<QDialog *>(entry.widget.data()));
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (const Entry &entry : m_routes) {
            if (!entry.scrim || entry.scrim != watched)
                continue;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (entry.dismissible && entry.widget
                && !(entry.frame && entry.frame->geometry().contains(mouse->position().toPoint()))) {
                pop(entry.widget, {});
            }
            return true; // the scrim takes every click
        }
        return false;
    }
    if (isEscape(event) && !QApplication::activePopupWidget()) {
        const auto *target = qobject_cast<QWidget *>(watched);
        if (!target || !m_window)
            return false;
        const QWidget *targetWindow = target->window();
        const bool ours = targetWindow == m_window->window()
            || std::any_of(m_routes.begin(), m_routes.end(),
                [targetWindow](const Entry &e) { return e.widget == targetWindow; });
        if (!ours)
            return false;
        if (!m_routes.empty() && m_routes.back().kind != Kind::Screen && !m_routes.back().dismissible)
            return true; // a waiting indicator stays until its work ends
        return closeTopmost();
    }
    return false;
}

} // namespace sorvik
