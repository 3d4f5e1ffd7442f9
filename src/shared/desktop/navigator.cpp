#include "shared/desktop/navigator.h"

#include "core/debug_log.h"
#include "shared/desktop/screen_guard.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>

namespace sorvik {

// The outcome of one screen, dialog or sheet, shared with whoever awaits it.
struct NavigatorRouteResult {
    bool done = false;
    QVariant value;
    std::coroutine_handle<> waiter;

    void complete(const QVariant &result)
    {
        if (done)
            return;
        done = true;
        value = result;
        if (waiter) {
            // Resume from the event loop, so the awaiting code never runs in
            // the middle of the navigator's own bookkeeping.
            QTimer::singleShot(0, [handle = std::exchange(waiter, {})]() { handle.resume(); });
        }
    }
};

namespace {

Navigator *g_current = nullptr;

constexpr int kSheetMaxWidth = 640;
constexpr int kSheetTopPadding = 12;
constexpr int kSheetRadius = 20;

// White card with rounded upper corners holding a sheet's content.
class SheetFrame : public QWidget {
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

struct RouteAwaiter {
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
    return key->key() == Qt::Key_Escape
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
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
}

Navigator &Navigator::instance()
{
    if (!g_current)
        qFatal("Navigator::instance() called before the main window created its navigator");
    return *g_current;
}

Navigator *Navigator::current() { return g_current; }
QWidget *Navigator::window() const { return m_window; }
QStackedWidget *Navigator::stack() const { return m_stack; }

QWidget *Navigator::topScreen() const
{
    return m_screens.empty() ? nullptr : m_screens.back().widget.data();
}

int Navigator::screenCount() const { return static_cast<int>(m_screens.size()); }

QList<QWidget *> Navigator::openOverlays() const
{
    QList<QWidget *> result;
    for (const Entry &entry : m_overlays)
        result << entry.widget.data();
    return result;
}

QCoro::Task<QVariant> Navigator::awaitResult(std::shared_ptr<NavigatorRouteResult> result)
{
    co_return co_await RouteAwaiter{std::move(result)};
}

std::shared_ptr<NavigatorRouteResult> Navigator::addScreen(QWidget *screen)
{
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    Entry entry{Kind::Screen, screen, {}, true, std::make_shared<NavigatorRouteResult>()};
    connect(screen, &QObject::destroyed, this, [this, screen]() { forget(screen); });
    m_screens.push_back(entry);
    emit screensChanged();
    return entry.result;
}

QCoro::Task<QVariant> Navigator::push(QWidget *screen)
{
    if (!screen || indexOf(screen, Kind::Screen) >= 0) {
        auto closed = std::make_shared<NavigatorRouteResult>();
        closed->done = true;
        return awaitResult(closed);
    }
    return awaitResult(addScreen(screen));
}

void Navigator::replace(QWidget *screen)
{
    if (!screen || indexOf(screen, Kind::Screen) >= 0)
        return;
    if (m_screens.empty()) {
        addScreen(screen);
        return;
    }
    Entry old = m_screens.back();
    m_screens.pop_back();
    addScreen(screen);
    finish(old, {});
}

void Navigator::pushAndRemoveAll(QWidget *screen)
{
    if (!screen)
        return;
    while (!m_overlays.empty()) {
        Entry entry = m_overlays.back();
        m_overlays.pop_back();
        finish(entry, {});
    }
    std::vector<Entry> old;
    for (Entry &entry : m_screens) {
        if (entry.widget != screen)
            old.push_back(entry);
    }
    m_screens.clear();
    if (screen->parentWidget() == m_stack)
        m_stack->removeWidget(screen);
    addScreen(screen);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        finish(*it, {});
}

void Navigator::pop(QWidget *screen, QVariant result)
{
    if (const int i = indexOf(screen, Kind::Dialog); i >= 0) {
        Entry entry = m_overlays[static_cast<size_t>(i)];
        m_overlays.erase(m_overlays.begin() + i);
        finish(entry, result);
        return;
    }
    if (const int i = indexOf(screen, Kind::Sheet); i >= 0) {
        Entry entry = m_overlays[static_cast<size_t>(i)];
        m_overlays.erase(m_overlays.begin() + i);
        finish(entry, result);
        return;
    }
    const int i = indexOf(screen, Kind::Screen);
    if (i < 0)
        return;
    if (m_screens.size() == 1) {
        logError(QStringLiteral("Navigator: "), QStringLiteral("the root screen cannot be popped; replace it instead"));
        return;
    }
    Entry entry = m_screens[static_cast<size_t>(i)];
    m_screens.erase(m_screens.begin() + i);
    finish(entry, result);
}

QCoro::Task<QVariant> Navigator::showDialog(QDialog *dialog, bool dismissible)
{
    if (!dialog || indexOf(dialog, Kind::Dialog) >= 0) {
        auto closed = std::make_shared<NavigatorRouteResult>();
        closed->done = true;
        return awaitResult(closed);
    }
    dialog->setParent(m_window, dialog->windowFlags() | Qt::Dialog);
    if (!dismissible) {
        dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
        dialog->installEventFilter(this); // refuses Close events
    }
    Entry entry{Kind::Dialog, dialog, {}, dismissible, std::make_shared<NavigatorRouteResult>()};
    connect(dialog, &QDialog::finished, this, [this, dialog](int code) {
        const int i = indexOf(dialog, Kind::Dialog);
        if (i < 0)
            return;
        Entry finished = m_overlays[static_cast<size_t>(i)];
        m_overlays.erase(m_overlays.begin() + i);
        const QVariant result = code == QDialog::Accepted ? QVariant(true)
            : code == QDialog::Rejected                   ? QVariant()
                                                          : QVariant(code);
        finish(finished, result);
    });
    connect(dialog, &QObject::destroyed, this, [this, dialog]() { forget(dialog); });
    m_overlays.push_back(entry);
    dialog->open();
    return awaitResult(entry.result);
}

QCoro::Task<QVariant> Navigator::showBottomSheet(QWidget *sheet, bool dismissible)
{
    if (!sheet || indexOf(sheet, Kind::Sheet) >= 0) {
        auto closed = std::make_shared<NavigatorRouteResult>();
        closed->done = true;
        return awaitResult(closed);
    }
    auto *scrim = new QWidget(m_window);
    scrim->setObjectName(QStringLiteral("bottomSheetScrim"));
    scrim->setAttribute(Qt::WA_StyledBackground);
    scrim->setStyleSheet(QStringLiteral("#bottomSheetScrim { background-color: rgba(0, 0, 0, 100); }"));
    auto *frame = new SheetFrame(scrim);
    frame->setObjectName(QStringLiteral("bottomSheet"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, kSheetTopPadding, 0, 0);
    frameLayout->addWidget(sheet);
    scrim->installEventFilter(this);
    Entry entry{Kind::Sheet, sheet, scrim, dismissible, std::make_shared<NavigatorRouteResult>()};
    connect(sheet, &QObject::destroyed, this, [this, sheet]() { forget(sheet); });
    m_overlays.push_back(entry);
    placeSheet(entry);
    scrim->show();
    scrim->raise();
    // Messages already showing stay readable above the scrim.
    if (QWidget *snackBars = m_window->findChild<QWidget *>(QStringLiteral("snackBarHost"), Qt::FindDirectChildrenOnly))
        snackBars->raise();
    frame->show();
    sheet->show();
    sheet->setFocus();
    return awaitResult(entry.result);
}

bool Navigator::closeTopmost()
{
    if (!m_overlays.empty()) {
        if (!m_overlays.back().dismissible)
            return false;
        Entry entry = m_overlays.back();
        m_overlays.pop_back();
        finish(entry, {});
        return true;
    }
    if (m_screens.size() > 1) {
        Entry entry = m_screens.back();
        m_screens.pop_back();
        finish(entry, {});
        return true;
    }
    return false;
}

void Navigator::finish(Entry entry, const QVariant &result)
{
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
    if (entry.kind == Kind::Screen && !m_screens.empty() && m_screens.back().widget)
        m_stack->setCurrentWidget(m_screens.back().widget);
    entry.result->complete(result);
    if (entry.kind == Kind::Screen)
        emit screensChanged();
}

// A widget deleted by someone else closes without a result.
void Navigator::forget(QWidget *widget)
{
    for (auto *list : {&m_screens, &m_overlays}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->widget.data() == widget || it->widget.isNull()) {
                Entry entry = *it;
                list->erase(it);
                entry.widget.clear();
                finish(entry, {});
                return;
            }
        }
    }
}

int Navigator::indexOf(const QWidget *widget, Kind kind) const
{
    const auto &list = kind == Kind::Screen ? m_screens : m_overlays;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].kind == kind && list[i].widget.data() == widget)
            return static_cast<int>(i);
    }
    return -1;
}

void Navigator::placeSheet(const Entry &entry) const
{
    if (!entry.scrim || !entry.widget || !m_window)
        return;
    QWidget *frame = entry.widget->parentWidget();
    const QRect area = m_window->rect();
    entry.scrim->setGeometry(area);
    const int width = std::min(area.width(), kSheetMaxWidth);
    // As high as its content, at most nine tenths of the window.
    QLayout *layout = frame->layout();
    const int wanted = std::max(layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                            : layout->totalSizeHint().height(),
                                layout->totalMinimumSize().height());
    const int height = std::min(wanted, area.height() * 9 / 10);
    frame->setGeometry((area.width() - width) / 2, area.height() - height, width, height);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        for (const Entry &entry : m_overlays)
            placeSheet(entry);
        return false;
    }
    if (event->type() == QEvent::Close) {
        for (const Entry &entry : m_overlays) {
            if (entry.kind == Kind::Dialog && entry.widget == watched && !entry.dismissible) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (const Entry &entry : m_overlays) {
            if (entry.scrim != watched)
                continue;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (entry.dismissible && entry.widget
                && !entry.widget->parentWidget()->geometry().contains(mouse->position().toPoint())) {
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
            || std::any_of(m_overlays.begin(), m_overlays.end(),
                           [targetWindow](const Entry &e) { return e.widget == targetWindow; });
        if (!ours)
            return false;
        if (!m_overlays.empty() && !m_overlays.back().dismissible)
            return true; // a waiting indicator stays until its work ends
        return closeTopmost();
    }
    return false;
}

} // namespace sorvik
