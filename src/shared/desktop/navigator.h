#pragma once

#include "shared/desktop/screen_routes.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

class QDialog;
class QStackedWidget;
class QWidget;

namespace sorvik {

struct NavigatorRouteResult;

// The root navigator: a stack of screens in a QStackedWidget filling the main
// window, plus the modal dialogs and bottom sheets opened above it. Every
// screen, dialog and sheet given to it is owned by it and deleted after it
// closes. `co_await push(screen)` gives what the screen was popped with, or a
// null QVariant when it closed without a result (Esc, replace, removed).
// Esc closes the topmost dialog, sheet or screen; with only the root screen
// open it does nothing. UI thread only.
class Navigator : public QObject
{
    Q_OBJECT
public:
    // Puts the stack into `window` (its central widget when it is a
    // QMainWindow, else the only item of a new layout) and becomes the
    // process-wide navigator until destroyed.
    explicit Navigator(QWidget *window);
    ~Navigator() override;

    static Navigator &instance();
    static Navigator *current(); // null when none exists

    QWidget *window() const;
    QStackedWidget *stack() const;
    QWidget *topScreen() const;
    int screenCount() const;
    // Open dialogs and sheets, oldest first (including any a later screen covers).
    QList<QWidget *> openOverlays() const;

    QCoro::Task<QVariant> push(QWidget *screen);
    // The new screen takes the top screen's place; the old one closes with no result.
    void replace(QWidget *screen);
    // Closes every screen, dialog and sheet with no result; `screen` becomes the root.
    void pushAndRemoveAll(QWidget *screen);
    // Closes a screen, dialog or sheet with `result`. A lone root screen stays.
    void pop(QWidget *screen, QVariant result = {});

    // Modal dialog over the window, drawn framed (a white card with a border)
    // over the dimmed window whether or not a window manager frames it. It resolves with the value given to
    // pop(dialog, value); otherwise with true when the dialog is accepted and
    // null when it is rejected or closed. A dialog that is not dismissible
    // ignores Esc and has no close button; only pop() or its own
    // accept()/reject() end it (for waiting indicators).
    QCoro::Task<QVariant> showDialog(QDialog *dialog, bool dismissible = true);
    // Sheet anchored at the bottom of the window over a dimming scrim; a
    // click on the scrim or Esc closes it with no result when dismissible.
    QCoro::Task<QVariant> showBottomSheet(QWidget *sheet, bool dismissible = true);

    // The screen `widget` belongs to: the screen holding it, or for a widget
    // in a dialog or sheet the screen under that overlay. Null when the
    // widget is in none of them.
    QWidget *screenOf(const QWidget *widget) const;

    // What Esc does: closes the topmost dismissible dialog or sheet, else the
    // top screen when it is not the root (a screen holding unsaved work asks
    // first, see leave_guard.h). False when nothing was closed or asked.
    bool closeTopmost();

    // Screens opened by name; the app registers them (see screen_routes.h).
    ScreenRoutes &routes() { return m_screenRoutes; }

signals:
    void screensChanged();
    // `screen` closed. `heir` is the screen it returned to with a result
    // (its messages report to that one); null when it was closed without a
    // result, replaced or removed.
    void screenClosed(QWidget *screen, QWidget *heir);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Screen, Dialog, Sheet };
    struct Entry
    {
        Kind kind;
        QPointer<QWidget> widget; // the screen, the dialog, or the sheet
        QPointer<QWidget> scrim; // sheets and dialogs: the dimmed window under them
        bool dismissible = true;
        std::shared_ptr<NavigatorRouteResult> result;
        QPointer<QWidget> frame; // sheets only: the card around the content
    };

    std::shared_ptr<NavigatorRouteResult> addScreen(QWidget *screen);
    void close(int index, const QVariant &result);
    void finish(Entry entry, const QVariant &result, QWidget *heir = nullptr);
    void forget(QObject *widget);
    int indexOf(const QObject *widget) const;
    void refresh();
    // A widget over the whole window that dims it under a dialog or sheet.
    QWidget *makeScrim(const QString &name) const;
    void showScrim(QWidget *scrim) const;
    static void frameDialog(QDialog *dialog);
    void placeSheet(const Entry &entry) const;
    void fitDialog(QDialog *dialog) const;
    static QCoro::Task<QVariant> awaitResult(std::shared_ptr<NavigatorRouteResult> result);
    // Resumes the code awaiting routes that have closed, oldest first.
    void resumeClosedRoutes();
    // Whether closing the window would lose a screen's unsaved work.
    bool screensHoldWork() const;
    // Closing the window with unsaved work asks first; Discard closes it.
    QCoro::Task<void> confirmWindowClose();

    QPointer<QWidget> m_window;
    QStackedWidget *m_stack = nullptr;
    // Screens, dialogs and sheets in the order they were opened; what follows
    // the last screen is shown above it, what precedes it is hidden until it
    // closes (a sheet can open a screen and get its result).
    std::vector<Entry> m_routes;
    // Closed routes whose awaiting code has yet to resume.
    std::vector<std::shared_ptr<NavigatorRouteResult>> m_closedRoutes;
    ScreenRoutes m_screenRoutes;
    bool m_askingToClose = false;
    bool m_closeConfirmed = false;
};

} // namespace sorvik

using sorvik::Navigator;
