#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace sorvik {

// Stands beside a screen that can hold unsaved work (an editor's lines, a
// typed amount): leaving it by Esc, its ← button or the navigator asks
// "Discard this bill?" first. Cancel keeps the screen as it is; confirming
// closes it with no result. A save closes the screen directly, unasked.
class LeaveGuard : public QObject
{
    Q_OBJECT
public:
    LeaveGuard(QWidget *screen, std::function<bool()> holdsWork);

    // The guard of `screen`, or null when it has none.
    static LeaveGuard *of(const QWidget *screen);

    bool holdsWork() const { return m_holdsWork && m_holdsWork(); }
    // Asks when the screen holds work, then closes it unless Cancel was chosen.
    QCoro::Task<void> leave();

private:
    QPointer<QWidget> m_screen;
    std::function<bool()> m_holdsWork;
};

// Puts a guard beside `screen`; `holdsWork` tells whether leaving would lose anything.
void guardLeaving(QWidget *screen, std::function<bool()> holdsWork);

// What a screen's ← button does: asks through its guard when it holds work,
// then closes it; a screen without a guard closes at once.
void leaveScreen(QWidget *screen);

// The question's texts, for tests that answer it.
QString discardQuestionTitle();
// Asks "Discard this bill?"; true when the user chose Discard.
QCoro::Task<bool> askDiscardWork();

} // namespace sorvik
