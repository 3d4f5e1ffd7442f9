// Taps and long presses on the rows of a real list view.
#include "shared/desktop/list_tap_filter.h"
#include "support/deadlines.h"

#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace sorvik;

namespace {

// Also stands for "no signal expected" in the data rows. It cannot clash with a real row, which is
// 0 to 2 here.
constexpr int kNoRow = -1; // below the last row

// The model is declared before the view, so it is destroyed after it.
struct ListFixture
{
    QStandardItemModel model;
    QListView view;
    ListTapFilter *taps;

    // The filter is attached while the view has no model yet, so it cannot take the model at
    // construction.
    ListFixture()
        : taps(new ListTapFilter(&view))
    {
        for (const char *name : { "Anil", "Bala", "Chitra" })
            model.appendRow(new QStandardItem(QString::fromLatin1(name)));
        view.setModel(&model);
        // Tall enough to leave blank space under the three rows, where kNoRow points.
        view.resize(200, 300);
        view.show();
        // qFatal ends the run. A QVERIFY would return from the constructor only, and the test
        // would go on with a list that is not shown.
        if (!QTest::qWaitForWindowExposed(&view, test::kWorkDeadlineMs))
            qFatal("the list did not show");
    }

    // In viewport coordinates, which visualRect() gives and the mouse events below are sent in.
    QPoint pointOf(int row) const
    {
        if (row == kNoRow)
            return { 10, view.viewport()->height() - 2 };
        return view.visualRect(model.index(row, 0)).center();
    }
};

// Needs at least one recorded signal, so callers compare the spy's size first.
int rowOf(const QSignalSpy &spy)
{
    return spy.first().first().value<QModelIndex>().row();
}

} // namespace

class TestListTapFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mouse_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("tapped"); // the row, or kNoRow for none
        QTest::addColumn<int>("longPressed");
        const int left = Qt::LeftButton;
        QTest::newRow("click is a tap") << 1 << 1 << 0 << left << 1 << kNoRow;
        // Fifty milliseconds past the threshold, so the long press is due before the release; the
        // release must then not add a tap.
        QTest::newRow("held half a second is a long press")
            << 2 << 2 << ListTapFilter::kLongPressMs + 50 << left << kNoRow << 2;
        QTest::newRow("dragged to another row is nothing") << 0 << 1 << 0 << left << kNoRow << kNoRow;
        QTest::newRow("below the rows is nothing") << kNoRow << kNoRow << 0 << left << kNoRow << kNoRow;
        QTest::newRow("right button is nothing") << 1 << 1 << 0 << int(Qt::RightButton) << kNoRow << kNoRow;
    }
    void mouse()
    {
        QFETCH(int, pressRow);
        QFETCH(int, releaseRow);
        QFETCH(int, holdMs);
        QFETCH(int, button);
        QFETCH(int, tapped);
        QFETCH(int, longPressed);
        ListFixture list;
        QSignalSpy taps(list.taps, &ListTapFilter::tapped);
        QSignalSpy longPresses(list.taps, &ListTapFilter::longPressed);

        QTest::mousePress(list.view.viewport(), Qt::MouseButton(button), {}, list.pointOf(pressRow));
        if (holdMs > 0)
            test::stayQuietFor(holdMs); // held down
        QTest::mouseRelease(list.view.viewport(), Qt::MouseButton(button), {}, list.pointOf(releaseRow));

        // Both counts are checked for each row of data, so a gesture cannot pass by emitting the
        // two signals together.
        QCOMPARE(taps.size(), tapped == kNoRow ? 0 : 1);
        QCOMPARE(longPresses.size(), longPressed == kNoRow ? 0 : 1);
        if (tapped != kNoRow)
            QCOMPARE(rowOf(taps), tapped);
        if (longPressed != kNoRow)
            QCOMPARE(rowOf(longPresses), longPressed);
    }

    void keysTapTheCurrentRow()
    {
        ListFixture list;
        QSignalSpy taps(list.taps, &ListTapFilter::tapped);
        list.view.setFocus();
        // The last row, so that a tap on row 0 or on the row above would show up as wrong.
        list.view.setCurrentIndex(list.model.index(2, 0));
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
            QTest::keyClick(&list.view, key);
        QCOMPARE(taps.size(), 3);
        for (const QList<QVariant> &tap : std::as_const(taps))
            QCOMPARE(tap.first().value<QModelIndex>().row(), 2);

        // Other keys still move through the list.
        QTest::keyClick(&list.view, Qt::Key_Up);
        // From row 2 to row 1: the filter has to let the key through to the view.
        QCOMPARE(list.view.currentIndex().row(), 1);
        QCOMPARE(taps.size(), 3);
    }
};

QTEST_MAIN(TestListTapFilter)
#include "test_list_tap_filter.moc"
