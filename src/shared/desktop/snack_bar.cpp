#include "shared/desktop/snack_bar.h"

#include "core/debug_log.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace sorvik {

namespace {

constexpr int kMaxShown = 3;
constexpr int kMaxWidth = 600;
constexpr int kMargin = 12;
constexpr const char *kKeepClear = "keepsClearOfSnackBars";
const QString kHostName = QStringLiteral("snackBarHost");

QColor background(SnackKind kind)
{
    switch (kind) {
    case SnackKind::Success:
        return theme::success;
    case SnackKind::Warning:
        return theme::warning;
    case SnackKind::Error:
        return theme::dangerStrong;
    case SnackKind::Info:
        break;
    }
    return theme::grey850;
}

QWidget *outermostWindow(const QWidget *w)
{
    QWidget *top = w->window();
    while (top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

// The window the widget lives in (a dialog's parent window), else the
// navigator's main window.
QWidget *hostWindow(const QWidget *anyWidget)
{
    if (anyWidget)
        return outermostWindow(anyWidget);
    Navigator *navigator = Navigator::current();
    return navigator ? navigator->window() : nullptr;
}

// A field the user types into or chooses in: what a message may speak of.
bool isInputField(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w);
}

// Where the fields in sight sit in `window`: those of the topmost sheet over
// it, else those of the window itself (a dialog is a window of its own).
QList<QRect> fieldsInSight(QWidget *window)
{
    QWidget *layer = window;
    if (Navigator *navigator = Navigator::current(); navigator && navigator->window() == window) {
        const QList<QWidget *> overlays = navigator->openOverlays();
        if (!overlays.isEmpty() && overlays.last() && overlays.last()->window() == window)
            layer = overlays.last();
    }
    QList<QRect> fields;
    for (QWidget *field : layer->findChildren<QWidget *>()) {
        if (field->window() != window || !field->isVisible() || !isInputField(field))
            continue;
        const QRect seen = field->visibleRegion().boundingRect();
        if (!seen.isEmpty())
            fields << QRect(field->mapTo(window, seen.topLeft()), seen.size());
    }
    return fields;
}

// Column of snack bars kept at the bottom centre of its window, lifted
// above the action bars and the fields in sight: a message never hides the
// field it speaks of, and clicks pass through it to what lies under it.
class SnackBarHost : public QWidget
{
public:
    explicit SnackBarHost(QWidget *window)
        : QWidget(window)
    {
        setObjectName(kHostName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
        window->installEventFilter(this);
        if (Navigator *navigator = Navigator::current(); navigator && navigator->window() == window)
            connect(navigator, &Navigator::screenClosed, this, &SnackBarHost::screenClosed);
    }

    // A message belongs to the screen that showed it (for one shown from a
    // dialog or sheet, the screen under it).
    void add(const QString &text, SnackKind kind, const QColor &colour, int ms, QWidget *owner)
    {
        while (m_layout->count() >= kMaxShown)
            remove(m_layout->itemAt(0)->widget());

        auto *bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("snackBar"));
        bar->setProperty("kind", static_cast<int>(kind));
        bar->setProperty("tone", theme::cssColour(colour));
        theme::setRole(bar, "snackBar");
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 12, 16, 12);
        auto *label = new QLabel(text, bar);
        label->setObjectName(QStringLiteral("snackBarText"));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        m_owners.insert(bar, owner);
        m_layout->addWidget(bar);
        bar->show();

        QPointer<QFrame> guard(bar);
        QTimer::singleShot(std::max(ms, 0), this, [this, guard]() {
            if (guard)
                remove(guard);
        });
        place();
        show();
        raise();
    }

    QStringList texts() const
    {
        QStringList result;
        for (int i = 0; i < m_layout->count(); ++i) {
            if (auto *label
                = m_layout->itemAt(i)->widget()->findChild<QLabel *>(QStringLiteral("snackBarText")))
                result << label->text();
        }
        return result;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    // Its messages go with a screen that is replaced or closed, or pass to
    // the screen it returned a result to.
    void screenClosed(QWidget *screen, QWidget *heir)
    {
        const QList<QWidget *> bars = m_owners.keys();
        for (QWidget *bar : bars) {
            if (m_owners.value(bar) != screen)
                continue;
            if (heir)
                m_owners.insert(bar, heir);
            else
                remove(bar);
        }
    }

    void remove(QWidget *bar)
    {
        if (!bar || m_layout->indexOf(bar) < 0)
            return;
        m_owners.remove(bar);
        m_layout->removeWidget(bar);
        bar->hide();
        bar->deleteLater();
        if (m_layout->count() == 0)
            hide();
        else
            place();
    }

    void place()
    {
        const QRect area = parentWidget()->rect();
        const int width = std::min(area.width() - 2 * kMargin, kMaxWidth);
        // Word-wrapped texts: ask each bar how tall it is at this width.
        int height = 0;
        for (int i = 0; i < m_layout->count(); ++i) {
            QWidget *bar = m_layout->itemAt(i)->widget();
            bar->ensurePolished();
            const QLayout *row = bar->layout();
            height += (i > 0 ? m_layout->spacing() : 0)
                + std::max(row->totalHeightForWidth(width), row->totalMinimumSize().height());
        }
        const int left = (area.width() - width) / 2;
        QList<QRect> clear = fieldsInSight(parentWidget());
        for (const QWidget *bar : parentWidget()->findChildren<QWidget *>()) {
            if (bar->property(kKeepClear).toBool() && bar->isVisible())
                clear << QRect(bar->mapTo(parentWidget(), QPoint(0, 0)), bar->size());
        }
        // Lifted above whatever it would cover, until it covers nothing.
        int bottom = area.height() - kMargin;
        for (bool lifted = true; lifted;) {
            lifted = false;
            for (const QRect &at : std::as_const(clear)) {
                if (at.intersects(QRect(left, bottom - height, width, height))
                    && at.top() - kMargin < bottom) {
                    bottom = at.top() - kMargin;
                    lifted = true;
                }
            }
        }
        setGeometry(left, std::max(bottom - height, 0), width, height);
        raise();
    }

    QVBoxLayout *m_layout = nullptr;
    QHash<QWidget *, QPointer<QWidget>> m_owners; // bar -> the screen it belongs to
};

QWidget *ownerScreen(QWidget *anyWidget, QWidget *window)
{
    Navigator *navigator = Navigator::current();
    if (!navigator || navigator->window() != window)
        return nullptr;
    QWidget *screen = anyWidget ? navigator->screenOf(anyWidget) : nullptr;
    return screen ? screen : navigator->topScreen();
}

} // namespace

void showSnackBar(QWidget *anyWidget, const QString &text, SnackKind kind, int ms)
{
    showSnackBar(anyWidget, text, kind, background(kind), ms);
}

void showSnackBar(QWidget *anyWidget, const QString &text, SnackKind kind, const QColor &colour, int ms)
{
    QWidget *window = hostWindow(anyWidget);
    if (!window) {
        logInfo(QStringLiteral("Snack bar without a window: ") + text);
        return;
    }
    auto *host
        = dynamic_cast<SnackBarHost *>(window->findChild<QWidget *>(kHostName, Qt::FindDirectChildrenOnly));
    if (!host)
        host = new SnackBarHost(window);
    host->add(text, kind, colour, ms, ownerScreen(anyWidget, window));
}

void keepClearOfSnackBars(QWidget *actionBar)
{
    actionBar->setProperty(kKeepClear, true);
}

QStringList shownSnackBarTexts(const QWidget *anyWidget)
{
    const QWidget *window = hostWindow(anyWidget);
    if (!window)
        return {};
    const auto *host = dynamic_cast<const SnackBarHost *>(
        window->findChild<QWidget *>(kHostName, Qt::FindDirectChildrenOnly));
    return host ? host->texts() : QStringList();
}

} // namespace sorvik
