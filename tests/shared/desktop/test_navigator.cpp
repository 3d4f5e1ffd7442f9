/*
 * Runs a real Navigator in a real window and checks how screens, dialogs and bottom sheets open,
 * cover one another and close. Opening one gives a task that ends when it closes, carrying the
 * value given to pop() or an invalid QVariant when there is none. Each test gets a fresh window,
 * navigator and root screen from init(), and cleanup() destroys the window and checks that no
 * navigator stays current. Closing counts at once, while deletion and the resuming of waiters
 * normally come later from the event loop, so the tests await the task or poll before looking at
 * those.
 */
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/deadlines.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace sorvik;

namespace {

// Returned without a parent. Once pushed, the screen belongs to the navigator, which deletes it
// after it closes, so tests hold it in a QPointer when they look at it afterwards.
QWidget *screen(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    new QLineEdit(w); // something to receive keys
    return w;
}

// Sent straight to the target, whatever has the focus, so the test decides where the key starts
// its way.
void pressEscape(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_Escape);
}

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void popGivesResult_data();
    void popGivesResult();
    void escapeClosesTopmostThenNothing();
    void replaceAndRemoveAllCloseWithoutResult();
    void rootCannotBePopped();
    void deletedScreenClosesWithoutResult();
    void dialogResults_data();
    void dialogResults();
    void loaderDialogIgnoresEscape();
    void finishedStayingDialogLeavesTheWindowAnswering_data();
    void finishedStayingDialogLeavesTheWindowAnswering();
    void bottomSheet();
    void sheetOpensScreen();
    void sheetFollowsItsContent();
    void dialogGrowsWithItsContent();
    void dialogsAreFramedWindowsOverADimmedWindow();
    void snackBarsBelongToTheirScreen();
    void closingTheWindowEndsEveryWaiter();
    void aRouteClosedJustBeforeTheWindowGoesEndsItsWaiter();

private:
    // The one owning pointer here. Tests may reset it themselves to see what the window's end does
    // to open waiters.
    std::unique_ptr<QWidget> m_window;
    // Borrowed: it goes with the window, so it must not be used after m_window is reset.
    Navigator *m_nav = nullptr;
    // The bottom screen put in by init(). It is no longer open once a test has called replace() on
    // it or pushAndRemoveAll().
    QWidget *m_root = nullptr;
};

void TestNavigator::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_nav = new Navigator(m_window.get());
    m_root = screen("root");
    // The navigator is still empty, so nothing is removed and this screen becomes the root.
    m_nav->pushAndRemoveAll(m_root);
    m_window->show();
}

void TestNavigator::cleanup()
{
    // Does nothing when the test has already reset the window.
    m_window.reset();
    // A navigator still registered here would be picked up by the next test through current().
    QCOMPARE(Navigator::current(), nullptr);
}

void TestNavigator::popGivesResult_data()
{
    QTest::addColumn<QVariant>("result");
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("record id") << QVariant("bill-7");
    // An invalid QVariant is what a waiter also gets from Esc, so passing it to pop() is the same
    // as leaving without a result.
    QTest::newRow("no result") << QVariant();
}

void TestNavigator::popGivesResult()
{
    QFETCH(QVariant, result);
    QWidget *editor = screen("editor");
    // The task stays pending while the editor is open; it is awaited only after pop(), which must
    // keep the result until then.
    auto task = m_nav->push(editor);
    QCOMPARE(m_nav->topScreen(), editor);
    QCOMPARE(m_nav->stack()->currentWidget(), editor);
    QPointer<QWidget> guard(editor);
    QVERIFY(stillShown(guard));
    QVERIFY(stillShown(QPointer<QWidget>(m_root))); // covered, still open
    m_nav->pop(editor, result);
    QVERIFY(!stillShown(guard)); // closed even before its deletion runs
    QCOMPARE(sorvik::test::await(task), result);
    QCOMPARE(m_nav->topScreen(), m_root);
    QCOMPARE(m_nav->stack()->currentWidget(), m_root);
    // The deletion is deferred, so the event loop has to run before the pointer turns null.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), test::kWorkDeadlineMs);
}

void TestNavigator::escapeClosesTopmostThenNothing()
{
    QWidget *list = screen("list");
    auto listTask = m_nav->push(list);
    auto *dialog = new QDialog;
    auto dialogTask = m_nav->showDialog(dialog);
    QPointer<QDialog> dialogGuard(dialog);

    // With a dialog over a screen, one Esc may close the dialog only.
    pressEscape(dialog);
    QCOMPARE(sorvik::test::await(dialogTask), QVariant());
    QVERIFY(!stillShown(dialogGuard));
    QCOMPARE(m_nav->topScreen(), list); // the screen stays

    // The key starts in the screen's input field, as it would while typing, and still has to close
    // the screen.
    pressEscape(list->findChild<QLineEdit *>());
    QCOMPARE(sorvik::test::await(listTask), QVariant());
    QCOMPARE(m_nav->screenCount(), 1);

    // Only the root is left: closeTopmost() says false to report that it closed nothing.
    QVERIFY(!m_nav->closeTopmost());
    pressEscape(m_root);
    QCOMPARE(m_nav->screenCount(), 1);
    QCOMPARE(m_nav->topScreen(), m_root);
    QVERIFY(stillShown(QPointer<QWidget>(m_root)));
}

void TestNavigator::replaceAndRemoveAllCloseWithoutResult()
{
    auto first = m_nav->push(screen("first"));
    auto second = m_nav->push(screen("second"));
    QWidget *third = screen("third");
    m_nav->replace(third);
    QCOMPARE(sorvik::test::await(second), QVariant());
    // Root, first and second became root, first and third: replace() swaps the top screen and
    // leaves the ones below.
    QCOMPARE(m_nav->screenCount(), 3);
    QCOMPARE(m_nav->topScreen(), third);

    auto dialogTask = m_nav->showDialog(new QDialog);
    QWidget *home = screen("home");
    // Unlike replace(), this closes what is open at every level: the root, first, third and the
    // dialog over them.
    m_nav->pushAndRemoveAll(home);
    QCOMPARE(sorvik::test::await(first), QVariant());
    QCOMPARE(sorvik::test::await(dialogTask), QVariant());
    QCOMPARE(m_nav->screenCount(), 1);
    QCOMPARE(m_nav->topScreen(), home);
    QVERIFY(m_nav->openOverlays().isEmpty());
    QCOMPARE(m_nav->stack()->count(), 1);
}

void TestNavigator::rootCannotBePopped()
{
    // Registered before the call that warns. It also makes the warning a requirement, as Qt Test
    // fails a test whose expected message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("root screen cannot be popped"));
    // Passing a result does not help: the root stays open all the same.
    m_nav->pop(m_root, true);
    QCOMPARE(m_nav->topScreen(), m_root);
    QVERIFY(stillShown(QPointer<QWidget>(m_root)));
}

void TestNavigator::deletedScreenClosesWithoutResult()
{
    QWidget *doomed = screen("doomed");
    auto task = m_nav->push(doomed);
    // Deleted behind the navigator's back, without pop(). The navigator has to notice, end the
    // waiter and uncover the screen below.
    delete doomed;
    QCOMPARE(sorvik::test::await(task), QVariant());
    QCOMPARE(m_nav->topScreen(), m_root);
}

void TestNavigator::dialogResults_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("accept") << "accept" << QVariant(true);
    // Rejecting gives no result and not false, so a caller tests for a valid value.
    QTest::newRow("reject") << "reject" << QVariant();
    QTest::newRow("pop with value") << "pop" << QVariant(42);
    QTest::newRow("close button") << "close" << QVariant();
}

void TestNavigator::dialogResults()
{
    QFETCH(QString, how);
    QFETCH(QVariant, expected);
    auto *dialog = new QDialog;
    auto task = m_nav->showDialog(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog was created without a parent; showing it makes it a child of the navigator's
    // window.
    QCOMPARE(dialog->parentWidget(), m_window.get());
    if (how == "accept")
        dialog->accept();
    else if (how == "reject")
        dialog->reject();
    else if (how == "pop")
        m_nav->pop(dialog, 42);
    else
        dialog->close();
    QCOMPARE(sorvik::test::await(task), expected);
    QVERIFY(m_nav->openOverlays().isEmpty());
}

void TestNavigator::loaderDialogIgnoresEscape()
{
    // The loader is given no navigator, yet it has to appear among the overlays of this one.
    const QPointer<QDialog> loader = showLoaderDialog(new DeleteLoader("Deleting invoice..."));
    QVERIFY(loader);
    QCOMPARE(m_nav->openOverlays(), QList<QWidget *> { loader.data() });
    pressEscape(loader);
    // close() returns false when the dialog refuses to go.
    QVERIFY(!loader->close());
    // Lets a closing that was merely postponed take effect before the loader is looked at.
    QCoreApplication::processEvents();
    QVERIFY(loader && loader->isVisible());
    // The loader is on top and refuses, so nothing closes; closeLoaderDialog() below is what ends
    // it.
    QVERIFY(!m_nav->closeTopmost());

    closeLoaderDialog(loader);
    QVERIFY(m_nav->openOverlays().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(loader.isNull(), test::kWorkDeadlineMs);
}

void TestNavigator::finishedStayingDialogLeavesTheWindowAnswering_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

// A dialog the user cannot close still closes when it finishes itself, and
// the window under it takes clicks again.
void TestNavigator::finishedStayingDialogLeavesTheWindowAnswering()
{
    QFETCH(bool, accepted);
    // Sits on the root, under the dialog, to show later whether the window answers again.
    auto *button = new QPushButton("Open", m_root);
    button->show();
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

    auto *dialog = new QDialog;
    // With false the user cannot close the dialog, while its own accept() and reject() still end
    // it.
    auto task = m_nav->showDialog(dialog, false);
    QVERIFY(!dialog->close()); // the user's close is refused
    QVERIFY(dialog->isVisible());
    if (accepted)
        dialog->accept();
    else
        dialog->reject();
    QCOMPARE(sorvik::test::await(task), accepted ? QVariant(true) : QVariant());
    QVERIFY(m_nav->openOverlays().isEmpty());
    // A modal window left behind would block input to the window under it.
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void TestNavigator::bottomSheet()
{
    auto *sheet = new QLabel("Add party");
    sheet->setMinimumHeight(200);
    auto task = m_nav->showBottomSheet(sheet);
    QVERIFY(sheet->isVisible());
    QWidget *frame = m_window->findChild<QWidget *>("bottomSheet");
    QVERIFY(frame && frame->isAncestorOf(sheet));
    // The two values compare directly because the frame's parent, the scrim, covers the window
    // from its top left corner.
    QCOMPARE(frame->geometry().bottom(), m_window->rect().bottom()); // anchored at the bottom
    QVERIFY(frame->width() <= 640);
    // The content asks for 200 and half of the 720 high window is 360, so the frame must lie
    // between the two.
    QVERIFY(frame->height() >= 200 && frame->height() < m_window->height() / 2); // as high as its content

    // A click on the sheet itself keeps it open; one on the dimmed area closes it.
    QTest::mouseClick(sheet, Qt::LeftButton);
    QVERIFY(m_nav->openOverlays().contains(sheet));
    QWidget *scrim = frame->parentWidget();
    // Near the top left corner, well above a sheet that takes up less than the lower half.
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(sorvik::test::await(task), QVariant());

    auto *second = new QLabel("Payment");
    auto secondTask = m_nav->showBottomSheet(second);
    // A sheet is popped by the widget that was passed in, not by the frame built around it.
    m_nav->pop(second, "saved");
    QCOMPARE(sorvik::test::await(secondTask), QVariant("saved"));
}

void TestNavigator::sheetOpensScreen()
{
    // The item picker sheet opens a product form and takes its result.
    auto *sheet = new QLabel("Add Product");
    auto sheetTask = m_nav->showBottomSheet(sheet);
    // Kept as a pointer, since the same scrim must be hidden under the form and shown again
    // afterwards.
    QWidget *scrim = m_window->findChild<QWidget *>("bottomSheetScrim");
    QWidget *form = screen("AddItemScreen");
    auto formTask = m_nav->push(form);
    QCOMPARE(m_nav->stack()->currentWidget(), form);
    QVERIFY(!scrim->isVisible()); // the new screen covers the sheet

    pressEscape(form->findChild<QLineEdit *>()); // Esc closes the form, not the sheet
    QCOMPARE(sorvik::test::await(formTask), QVariant());
    QVERIFY(scrim->isVisible());
    QCOMPARE(m_nav->stack()->currentWidget(), m_root);

    // The second round closes the form with a result, which must go to the form's waiter and leave
    // the sheet open.
    QWidget *again = screen("AddItemScreen");
    auto againTask = m_nav->push(again);
    m_nav->pop(again, true);
    QCOMPARE(sorvik::test::await(againTask), QVariant(true));
    QVERIFY(m_nav->openOverlays().contains(sheet));

    pressEscape(sheet);
    QCOMPARE(sorvik::test::await(sheetTask), QVariant());
    QVERIFY(m_nav->openOverlays().isEmpty());
}

void TestNavigator::sheetFollowsItsContent()
{
    auto *sheet = new QWidget;
    auto *layout = new QVBoxLayout(sheet);
    auto *field = new QLineEdit(sheet);
    layout->addWidget(field);
    auto *extra = new QLabel("details", sheet);
    extra->setMinimumHeight(150);
    // Hidden before the sheet opens, so the first height is measured without it.
    extra->hide();
    layout->addWidget(extra);
    auto task = m_nav->showBottomSheet(sheet);
    QWidget *frame = m_window->findChild<QWidget *>("bottomSheet");
    const int closed = frame->height();

    // Content shown after opening makes the sheet taller, never the field smaller.
    extra->show();
    // At least 150 more, the minimum height of the label; the layout may add its spacing to that.
    QTRY_VERIFY_WITH_TIMEOUT(frame->height() >= closed + 150, test::kWorkDeadlineMs);
    QCOMPARE(frame->geometry().bottom(), m_window->rect().bottom());
    // The frame could also make room by squeezing the field, so the field's height is checked on
    // its own.
    QVERIFY(field->height() >= field->sizeHint().height());
    extra->hide();
    QTRY_COMPARE_WITH_TIMEOUT(frame->height(), closed, test::kWorkDeadlineMs);

    // Taller than the window: the sheet stops at nine tenths of it and scrolls.
    extra->setMinimumHeight(2000);
    extra->show();
    // Nine tenths of 720 is 648, far below the 2000 the label asks for.
    QTRY_COMPARE_WITH_TIMEOUT(frame->height(), m_window->height() * 9 / 10, test::kWorkDeadlineMs);
    auto *scroll = frame->findChild<QScrollArea *>("bottomSheetScroll");
    // A maximum above zero means there is something to scroll to.
    QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->maximum() > 0, test::kWorkDeadlineMs);
    QVERIFY(field->height() >= field->sizeHint().height());
    QVERIFY(extra->height() >= 2000);

    // The window shrinking keeps it inside.
    m_window->resize(1280, 400);
    // Nine tenths of the new height: 400 * 9 / 10 is 360.
    QTRY_COMPARE_WITH_TIMEOUT(frame->height(), 360, test::kWorkDeadlineMs);
    m_nav->pop(sheet);
    QCOMPARE(sorvik::test::await(task), QVariant());
}

void TestNavigator::dialogGrowsWithItsContent()
{
    auto *dialog = new QDialog;
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel("Short", dialog));
    auto *more = new QLabel("More", dialog);
    more->setMinimumHeight(300);
    more->hide();
    layout->addWidget(more);
    auto task = m_nav->showDialog(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), test::kWorkDeadlineMs);
    // The hidden label does not count in the layout, so its 300 must not show in the dialog's
    // height yet.
    QVERIFY(dialog->height() < 300);
    more->show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->height() >= 300, test::kWorkDeadlineMs);
    QVERIFY(more->height() >= 300);
    // Called without a value, so the awaited result is invalid.
    m_nav->pop(dialog);
    QCOMPARE(sorvik::test::await(task), QVariant());
}

// Framed whatever the window manager does: a real window, a white card with a
// border and the kit's margins, at least 360 px wide, over the dimmed window.
void TestNavigator::dialogsAreFramedWindowsOverADimmedWindow()
{
    auto *dialog = new QDialog;
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel("Quick Add Party", dialog));
    auto task = m_nav->showDialog(dialog);
    QVERIFY(dialog->isWindow());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->property("framed"), QVariant(true));
    QVERIFY(dialog->testAttribute(Qt::WA_StyledBackground));
    QCOMPARE(layout->contentsMargins(), QMargins(24, 20, 24, 16));
    QVERIFY(dialog->width() >= 360);
    // Held in a QPointer because the scrim may be deleted once its dialog closes.
    const QPointer<QWidget> scrim = m_window->findChild<QWidget *>("dialogScrim");
    QVERIFY(scrim && scrim->isVisible());
    QCOMPARE(scrim->geometry(), m_window->rect());
    m_window->resize(1366, 768);
    // Compared without waiting: the dim has to follow within the resize itself.
    QCOMPARE(scrim->geometry(), m_window->rect());

    // A screen pushed over the dialog hides it and its dim until it closes.
    QWidget *form = screen("AddItemScreen");
    auto formTask = m_nav->push(form);
    QVERIFY(!dialog->isVisible() && !scrim->isVisible());
    m_nav->pop(form);
    QVERIFY(dialog->isVisible() && scrim->isVisible());
    sorvik::test::await(formTask);

    m_nav->pop(dialog);
    QCOMPARE(sorvik::test::await(task), QVariant());
    // Either is accepted: a scrim already deleted, or one hidden and still waiting for its
    // deletion.
    QVERIFY(!scrim || !scrim->isVisible());

    // A loader that paints itself keeps its own look, over the same dim.
    const QPointer<QDialog> loader = showLoaderDialog(new DeleteLoader("Deleting invoice..."));
    QVERIFY(!loader->property("framed").toBool());
    // The first dialog's scrim may still exist, hidden, under the same name, so the whole list is
    // searched for a visible one.
    const QList<QWidget *> dims = m_window->findChildren<QWidget *>("dialogScrim");
    QVERIFY(std::any_of(dims.begin(), dims.end(), [](QWidget *dim) { return dim->isVisible(); }));
    closeLoaderDialog(loader);
}

void TestNavigator::snackBarsBelongToTheirScreen()
{
    // Replaced: its message goes with it.
    QWidget *signIn = screen("signIn");
    // The root can be replaced, although it cannot be popped.
    m_nav->replace(signIn);
    showSnackBar(signIn, "Invalid email or password", SnackKind::Error, 60000);
    QWidget *home = screen("home");
    m_nav->replace(home);
    // Checked with no event loop run in between, so the message must go within replace().
    QVERIFY(shownSnackBarTexts(m_window.get()).isEmpty());

    // Closed without a result (back, Esc): gone; closed with one: it reports
    // to the screen it returns to.
    QWidget *form = screen("form");
    auto formTask = m_nav->push(form);
    showSnackBar(form, "Please fill the name", SnackKind::Warning, 60000);
    m_nav->pop(form);
    QVERIFY(shownSnackBarTexts(m_window.get()).isEmpty());
    QWidget *detail = screen("detail");
    auto detailTask = m_nav->push(detail);
    showSnackBar(detail, "Invoice deleted", SnackKind::Success, 60000);
    // The result is what keeps the message: the same pop() without one removed the message of the
    // form above.
    m_nav->pop(detail, true);
    QCOMPARE(shownSnackBarTexts(m_window.get()), QStringList { "Invoice deleted" });
    // A message that outlived its own screen still goes when everything is replaced.
    m_nav->pushAndRemoveAll(screen("other"));
    QVERIFY(shownSnackBarTexts(m_window.get()).isEmpty());

    // A message from a sheet belongs to the screen under it and outlives the sheet.
    auto *sheet = new QLabel("Add Product");
    auto sheetTask = m_nav->showBottomSheet(sheet);
    showSnackBar(sheet, "Warning: Selling more than available stock.", SnackKind::Warning, 60000);
    m_nav->pop(sheet);
    QCOMPARE(
        shownSnackBarTexts(m_window.get()), QStringList { "Warning: Selling more than available stock." });
    // The sheet, form and detail were popped long before this; their results are still there to be
    // awaited.
    QCOMPARE(sorvik::test::await(sheetTask), QVariant());
    QCOMPARE(sorvik::test::await(formTask), QVariant());
    QCOMPARE(sorvik::test::await(detailTask), QVariant(true));
}

void TestNavigator::closingTheWindowEndsEveryWaiter()
{
    // Code awaiting a dialog, a sheet and a screen when the window goes: each
    // runs to its end at once, with no result, and finds its screen closed.
    struct Seen
    {
        int finished = 0;
        // Set by a single valid result and not cleared again, so the test sees a result from
        // whichever waiter got one.
        bool anyResult = false;
        bool screenShown = true;
    };
    auto seen = std::make_shared<Seen>();
    // Must stay a named local. A coroutine made from a lambda reads its captures through the
    // lambda object, so that has to live until the waiters end. The task and the owner are taken
    // by value and are kept in the coroutine itself.
    auto waitFor = [seen](QCoro::Task<QVariant> task, QPointer<QWidget> owner) -> QCoro::Task<> {
        const QVariant result = co_await task;
        seen->anyResult = seen->anyResult || result.isValid();
        seen->screenShown = seen->screenShown && stillShown(owner);
        ++seen->finished;
    };
    QWidget *second = screen("second");
    auto pushed = waitFor(m_nav->push(second), QPointer<QWidget>(m_root));
    auto dialog = waitFor(m_nav->showDialog(new QDialog), QPointer<QWidget>(second));
    auto sheet = waitFor(m_nav->showBottomSheet(new QLabel("sheet")), QPointer<QWidget>(second));
    // The waiters have run up to their co_await and stopped there.
    QCOMPARE(seen->finished, 0);

    m_window.reset();
    // No event loop runs after the reset, so the three waiters must have been resumed while the
    // window was being destroyed.
    QCOMPARE(seen->finished, 3);
    QVERIFY(!seen->anyResult);
    QVERIFY(!seen->screenShown);
}

void TestNavigator::aRouteClosedJustBeforeTheWindowGoesEndsItsWaiter()
{
    // A sheet and a dialog close with results and the window goes before the
    // event loop runs again: their waiters still run to their end, with the
    // results, finding their screen closed, and nothing resumes afterwards.
    struct Seen
    {
        // Filled in the order in which the waiters resume, which the test compares as well.
        QVariantList results;
        bool screenShown = true;
    };
    auto seen = std::make_shared<Seen>();
    auto waitFor = [seen](QCoro::Task<QVariant> task, QPointer<QWidget> owner) -> QCoro::Task<> {
        const QVariant result = co_await task;
        seen->results << result;
        seen->screenShown = seen->screenShown && stillShown(owner);
    };
    auto *sheetContent = new QLabel("sheet");
    auto sheet = waitFor(m_nav->showBottomSheet(sheetContent), QPointer<QWidget>(m_root));
    auto *dialog = new QDialog;
    auto dialogWait = waitFor(m_nav->showDialog(dialog), QPointer<QWidget>(m_root));
    // The dialog was opened last and is closed first.
    m_nav->pop(dialog, QVariant("kept"));
    m_nav->pop(sheetContent, QVariant(7));
    QVERIFY(m_nav->openOverlays().isEmpty());
    QVERIFY(seen->results.isEmpty()); // resumed from the event loop, not inside pop()

    m_window.reset();
    // The order is that of the pops and not of the opening, in which the sheet came first.
    QCOMPARE(seen->results, QVariantList({ QVariant("kept"), QVariant(7) }));
    QVERIFY(!seen->screenShown);
    // A resumption queued by pop() could still be waiting here. Running the loop would let it
    // fire, and a third result would show that a waiter was resumed twice.
    QCoreApplication::processEvents();
    QCOMPARE(seen->results.size(), 2);
}

QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
