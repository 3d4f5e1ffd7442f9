/*
 * Checks what a guarded asynchronous step gives its caller and tells the user when its screen is
 * still shown, has been closed or has been deleted by the time it ends. Small coroutines stand in
 * for backend calls: they suspend on a timer, change the screen if asked, then return or throw.
 * The tests wrap them in resultIfShown, doneIfShown or savedIfShown and await the outcome. Snack
 * bars are read from the window, which is rebuilt for every row and outlives the screen.
 */
#include "backend/backend_error.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"

#include <QCoro/QCoroTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using namespace sorvik;

namespace {

// What happens to the screen while the step runs.
enum class Meanwhile { Nothing, Closed, Deleted };

// A step that resumes from the event loop, as backend calls do, after the
// screen met `meanwhile`; it fails with a refusal when asked.
QCoro::Task<int> step(QPointer<QWidget> screen, Meanwhile meanwhile, bool fails)
{
    // A zero timeout still goes through the event loop, so the guard is already waiting when the
    // rest of the step runs. Without the suspension the screen would change before the guard had
    // begun to wait.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
    // The screen changes before the step returns or throws, so both outcomes can arrive at a
    // missing screen. Closing only marks the widget, which stays alive; deleting it also clears
    // each QPointer to it, m_screen included.
    if (meanwhile == Meanwhile::Closed)
        markClosed(screen.data());
    else if (meanwhile == Meanwhile::Deleted)
        delete screen.data();
    if (fails)
        throw backend::BackendError(QStringLiteral("Refused"), QStringLiteral("23503"));
    // An arbitrary value that runThenShow looks for, to prove the result passes through the guard
    // unchanged.
    co_return 7;
}

// Drops the value of step but lets its exception through, so both guards face the same endings.
QCoro::Task<void> voidStep(QPointer<QWidget> screen, Meanwhile meanwhile, bool fails)
{
    co_await step(screen, meanwhile, fails);
}

// A save that fails in a way of its own, as a parser or the library might.
enum class SaveEnd { Saved, BackendFailure, OtherFailure, NotAnException };

QCoro::Task<void> saveEnding(SaveEnd end)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
    switch (end) {
    case SaveEnd::Saved:
        co_return;
    case SaveEnd::BackendFailure:
        throw backend::BackendError(QStringLiteral("Refused"), QStringLiteral("23503"));
    // A standard exception that carries no backend code; its what() text is expected in the
    // message.
    case SaveEnd::OtherFailure:
        throw std::length_error("vector too long");
    // An int does not derive from std::exception, so a handler for that type alone would miss it
    // and the button would stay disabled.
    case SaveEnd::NotAnException:
        throw 42;
    }
}

} // namespace

// QtTest stores column values by meta type, so both enums must be declared. The macro specializes
// a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(SaveEnd)

class TestShownStep : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every data row, so neither a deleted screen nor a snack bar carries over to the
    // next one. The screen is created before the window is shown because a child added to a
    // visible parent stays hidden until shown itself.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_screen = new QWidget(m_window.get());
        m_window->show();
    }
    // Deletes the screen with the window. A screen deleted by its step has already left its
    // parent, so it is not deleted twice.
    void cleanup() { m_window.reset(); }

    void runThenShow_data()
    {
        // The first four columns are input: how the step runs and how its failure is to be told.
        // The last two are what must come out.
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("snackText");
        QTest::addColumn<bool>("showSnack");
        QTest::addColumn<bool>("givesValue");
        QTest::addColumn<QStringList>("snacks");
        const QStringList none;
        QTest::newRow("succeeded while shown")
            << Meanwhile::Nothing << false << QString() << true << true << none;
        QTest::newRow("succeeded after the screen closed")
            << Meanwhile::Closed << false << QString() << true << false << none;
        QTest::newRow("succeeded after the screen was deleted")
            << Meanwhile::Deleted << false << QString() << true << false << none;
        // An empty snackText selects the error's own text, with the default prefix and the code.
        QTest::newRow("failed while shown: the error's text")
            << Meanwhile::Nothing << true << QString() << true << false
            << QStringList { QStringLiteral("Error: Refused (code: 23503)") };
        // A given snackText is shown as it stands, with neither prefix nor code.
        QTest::newRow("failed while shown: the screen's own text")
            << Meanwhile::Nothing << true
            << QStringLiteral("Cannot delete: Product is used in existing bills.") << true << false
            << QStringList { QStringLiteral("Cannot delete: Product is used in existing bills.") };
        // Only the message is suppressed; the caller still learns of the failure from the absent
        // value.
        QTest::newRow("failed quietly") << Meanwhile::Nothing << true << QString() << false << false << none;
        // Messages are switched on here, yet none may appear once the screen is gone.
        QTest::newRow("failed after the screen closed")
            << Meanwhile::Closed << true << QString() << true << false << none;
        QTest::newRow("failed after the screen was deleted")
            << Meanwhile::Deleted << true << QString() << true << false << none;
    }

    void runThenShow()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, fails);
        QFETCH(QString, snackText);
        QFETCH(bool, showSnack);
        QFETCH(bool, givesValue);
        QFETCH(QStringList, snacks);
        const StepFailure failure { .snackText = snackText, .showSnack = showSnack };

        const std::optional<int> value
            = test::await(resultIfShown(m_screen, step(m_screen, meanwhile, fails), failure));
        QCOMPARE(value.has_value(), givesValue);
        // Rows that fail or lose their screen give an empty optional, which must not be
        // dereferenced.
        if (value)
            QCOMPARE(*value, 7);
        QCOMPARE(shownSnackBarTexts(m_window.get()), snacks);
    }

    // The same rows serve both guards: where one gives a value, the other must give true.
    void runThenShowWithoutValue_data() { runThenShow_data(); }

    void runThenShowWithoutValue()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(bool, fails);
        QFETCH(QString, snackText);
        QFETCH(bool, showSnack);
        QFETCH(bool, givesValue);
        QFETCH(QStringList, snacks);
        const StepFailure failure { .snackText = snackText, .showSnack = showSnack };

        QCOMPARE(
            test::await(doneIfShown(m_screen, voidStep(m_screen, meanwhile, fails), failure)), givesValue);
        QCOMPARE(shownSnackBarTexts(m_window.get()), snacks);
    }

    // Whatever ends a save, the button comes back and a failure is told.
    void aSaveGivesItsButtonBack_data()
    {
        QTest::addColumn<SaveEnd>("end");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("saved") << SaveEnd::Saved << true << QStringList {};
        QTest::newRow("the backend refused")
            << SaveEnd::BackendFailure << false << QStringList { "Error: Refused (code: 23503)" };
        QTest::newRow("another exception")
            << SaveEnd::OtherFailure << false << QStringList { "Error: vector too long" };
        QTest::newRow("not an exception at all")
            << SaveEnd::NotAnException << false << QStringList { "Error: an unexpected failure" };
    }
    void aSaveGivesItsButtonBack()
    {
        QFETCH(SaveEnd, end);
        QFETCH(bool, saved);
        QFETCH(QStringList, snacks);
        auto *button = new QPushButton(QStringLiteral("SAVE"), m_screen);
        // Disabled first, as during a running save, so only the callback passed below can make the
        // later isEnabled check succeed.
        button->setEnabled(false);
        const bool outcome = test::await(savedIfShown(
            m_screen, saveEnding(end), [button] { button->setEnabled(true); }, StepFailure {}));
        QCOMPARE(outcome, saved);
        QVERIFY(button->isEnabled());
        QCOMPARE(shownSnackBarTexts(m_window.get()), snacks);
    }

    // A screen's own prefix and wording of the error replace the default ones.
    void ownWording()
    {
        // The message is the prefix followed by what describe returns, so "Refused" and its code
        // must not show through.
        const StepFailure failure { .snackPrefix = QStringLiteral("Error changing email: "),
            .describe = [](const std::exception &) { return QStringLiteral("No network"); } };
        QVERIFY(!test::await(doneIfShown(m_screen, voidStep(m_screen, Meanwhile::Nothing, true), failure)));
        QCOMPARE(shownSnackBarTexts(m_window.get()),
            QStringList { QStringLiteral("Error changing email: No network") });
    }

private:
    std::unique_ptr<QWidget> m_window;
    // Turns null when a step deletes the screen, where a plain pointer would dangle.
    QPointer<QWidget> m_screen;
};

QTEST_MAIN(TestShownStep)
#include "test_shown_step.moc"
