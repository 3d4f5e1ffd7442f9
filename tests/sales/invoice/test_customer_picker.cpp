// The invoice editor's customer field: typing filters the floating list
// (a model, painted by a delegate) and a click on a row chooses it.
#include "features/sales/invoice/customer_options_model.h"
#include "features/sales/invoice/customer_picker.h"
#include "shared/desktop/app_fonts.h"
#include "support/deadlines.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::sales;

namespace {

// The id is the name in lower case, which is how the click test can expect "mira". A positive
// balance is owed by the customer, a negative one is an advance.
records::Party customer(const QString &name, double balance)
{
    return records::Party { .id = name.toLower(), .partyName = name, .balance = Money::fromStored(balance) };
}

// Reads the display text of the rows in model order, so comparisons also check the order.
QStringList shownNames(const QAbstractItemModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

} // namespace

// Drives the customer field with real key presses and mouse clicks in a shown window, then checks
// both the picker's model and the floating list view. Typing refills the model, the view shows its
// rows, and choosing a row fills the field, reports the customer and hides the list. Each test
// starts with the same four customers in a new host window.
class TestCustomerPicker : public QObject
{
    Q_OBJECT

    QWidget *host = nullptr;
    // Owned by host, whose deletion in cleanup() takes it along. A test may delete it earlier,
    // since a deleted child leaves its parent.
    CustomerPicker *picker = nullptr;

    // Gives null if no such list exists below host, so callers that may meet that case test the
    // pointer first.
    QListView *optionsView() const { return host->findChild<QListView *>("customerOptions"); }

    // Replaces the whole text as a user would. Selecting everything first makes the keys overwrite
    // the old text, and an empty text needs Backspace because clicking no keys would change
    // nothing.
    void type(const QString &text)
    {
        picker->field()->setFocus();
        picker->field()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(picker->field(), Qt::Key_Backspace);
        else
            QTest::keyClicks(picker->field(), text);
    }

private slots:
    void initTestCase() { installApplicationFont(); }
    void init()
    {
        host = new QWidget;
        host->resize(600, 500);
        picker = new CustomerPicker(host);
        picker->setGeometry(10, 10, 500, 36);
        picker->setCustomers({ customer("Rahul", 950.5), customer("Mira", -250), customer("Anil", 0),
            customer("Raman Traders", 0) });
        host->show();
        // Focus, visibility and click positions depend on a window that is really on screen, so no
        // test starts before it is.
        QVERIFY(QTest::qWaitForWindowExposed(host, test::kWorkDeadlineMs));
    }
    void cleanup()
    {
        delete host;
        host = nullptr;
    }

    void typingFiltersTheModel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // "rA" is found in Rahul, at the end of Mira and in Raman Traders, but not in Anil. The
        // matches keep the order given to setCustomers().
        QTest::newRow("any case, in list order") << "rA" << QStringList { "Rahul", "Mira", "Raman Traders" };
        QTest::newRow("inside a word") << "nil" << QStringList { "Anil" };
        QTest::newRow("nothing found") << "zz" << QStringList {};
    }
    void typingFiltersTheModel()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        type(typed);
        QCOMPARE(shownNames(picker->options()), shown);
        // The list is visible exactly when something matches. A list that does not exist counts as
        // not visible.
        QCOMPARE(optionsView() && optionsView()->isVisible(), !shown.isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(optionsView()->model(), picker->options());
            // The rows are painted, not built: the list holds no row widgets.
            QVERIFY(optionsView()->viewport()->findChildren<QWidget *>().isEmpty());
        }
    }

    void anEmptyFieldOffersNothing()
    {
        type("ra");
        QVERIFY(optionsView()->isVisible());
        type("");
        // An empty text is part of every name, so a plain search would offer all four customers.
        // The field must offer none instead.
        QCOMPARE(picker->options()->rowCount(), 0);
        QVERIFY(!optionsView()->isVisible());
    }

    void rowsCarryTheBalanceChip()
    {
        // All four names contain an "a", so rows 0 to 2 are Rahul, Mira and Anil: 950.5 is due,
        // -250 is an advance shown without its sign, and 0 has no balance.
        type("a");
        const QAbstractItemModel *model = picker->options();
        QCOMPARE(model->index(0, 0).data(CustomerOptionsModel::BalanceTextRole).toString(),
            QString("₹950.50 Due"));
        QCOMPARE(model->index(1, 0).data(CustomerOptionsModel::BalanceTextRole).toString(),
            QString("₹250.00 Adv"));
        QCOMPARE(
            model->index(2, 0).data(CustomerOptionsModel::BalanceTextRole).toString(), QString("No Balance"));
        // Painting every shown row must not fail on any of them.
        optionsView()->grab();
    }

    void aClickChoosesTheRow()
    {
        QSignalSpy chosen(picker, &CustomerPicker::customerChosen);
        type("ra");
        QListView *view = optionsView();
        // Row 1 for "ra" is Mira. The rectangle is in viewport coordinates, so the click has to go
        // to the viewport and not to the view.
        const QRect second = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<records::Party>().id, QString("mira"));
        QCOMPARE(picker->text(), QString("Mira"));
        QVERIFY(!view->isVisible());
    }

    void theListStaysInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("below");
        QTest::addColumn<QRect>("placed");
        // At 1366 px the window less 50 would run past the edge from x = 59.
        QTest::newRow("wide window") << QSize(1366, 768) << QPoint(59, 126) << QRect(59, 126, 1283, 56);
        QTest::newRow("window less 50") << QSize(600, 500) << QPoint(10, 50) << QRect(10, 50, 550, 56);
        // From x = 500 only 76 px remain before the 24 px margin. The width stays at 200 and the
        // list moves left instead, to 600 - 24 - 200 = 376.
        QTest::newRow("field near the edge") << QSize(600, 500) << QPoint(500, 50) << QRect(376, 50, 200, 56);
    }
    void theListStaysInsideTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(QPoint, below);
        QFETCH(QRect, placed);
        const QRect geometry = customerOptionsGeometry(window, below, 1);
        QCOMPARE(geometry, placed);
        QVERIFY(geometry.right() < window.width());
        // Rows up to 240 px, then the list scrolls.
        QCOMPARE(customerOptionsGeometry(window, below, 100).height(), 240);
    }

    void theListGoesWithThePicker()
    {
        type("ra");
        // The guarded pointer turns null when the list is destroyed, which the last check relies
        // on.
        QPointer<QListView> view = optionsView();
        QVERIFY(view && view->isVisible());
        // Another screen over the editor hides the picker, and its list with it.
        picker->hide();
        QVERIFY(!view->isVisible());
        picker->show();
        type("ra");
        QVERIFY(view->isVisible());
        delete picker;
        // Leaves no dangling pointer behind; cleanup() deletes only the host.
        picker = nullptr;
        QVERIFY(!view);
    }

    void newCustomersReachAnOpenList()
    {
        type("ra");
        QCOMPARE(picker->options()->rowCount(), 3);
        // The typed "ra" is applied again to the new customers while the list is open. Both names
        // match, and the rows of the old customers are gone.
        picker->setCustomers({ customer("Rahul", 0), customer("Ravi", 0) });
        QCOMPARE(shownNames(picker->options()), QStringList({ "Rahul", "Ravi" }));
        picker->chooseOption(picker->options()->index(1, 0));
        QCOMPARE(picker->text(), QString("Ravi"));
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestCustomerPicker)
#include "test_customer_picker.moc"
