// The screens a shop owner meets first, at 1366x768 on a company holding
// the longest values the fields take (a 150-letter supplier, a 50-letter
// batch number): every button stays inside the window. The pictures in
// docs/screens come from screen_shots beside this test
// (scripts/screen-pictures.sh).
#include "app/app_routes.h"
#include "core/preferences.h"
#include "features/inventory/add_batch_screen.h"
#include "features/inventory/edit_item_screen.h"
#include "features/parties/party_form_sheet.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/purchases/returns/debit_note_item_sheet.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "features/staff/add_edit_staff_screen.h"
#include "picture_company.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "support/await.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"
#include "support/still_drawing.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace sorvik;

namespace {

// Lists the buttons that reach past the window's left or right side, each with its text and its
// horizontal span, such as "Save" 1300..1400. Top and bottom are not looked at, since a screen may
// scroll that way.
QStringList buttonsOutside(QWidget *window)
{
    QStringList outside;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // A button scrolled out of view counts as visible to the window but has an empty visible
        // region; it is passed over.
        if (!button->isVisibleTo(window) || button->visibleRegion().isEmpty())
            continue;
        // mapTo() turns the button's own corner into window coordinates, however deeply it is
        // nested.
        const QRect placed(button->mapTo(window, QPoint(0, 0)), button->size());
        if (placed.right() > window->width() || placed.left() < 0)
            outside
                << QStringLiteral("\"%1\" %2..%3").arg(button->text()).arg(placed.left()).arg(placed.right());
    }
    return outside;
}

// Every shown widget that reaches past the window's sides, and every
// horizontal scroll bar shown: a layout wider than its window.
QStringList widerThanTheWindow(QWidget *window)
{
    QStringList wide;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Popups and dialogs can be children of the window yet windows themselves, placed on the
        // display and not by the window's layout, so they are left out.
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
        const auto *bar = qobject_cast<QScrollBar *>(w);
        // right() is the last column a widget covers, left + width - 1: a widget filling a 1366
        // wide window ends at 1365, and 1366 is already outside. A horizontal scroll bar counts
        // only when its maximum is above 0, which means there is something to scroll to.
        if (placed.left() < 0 || placed.right() >= window->width()
            || (bar && bar->orientation() == Qt::Horizontal && bar->maximum() > 0))
            wide << QStringLiteral("%1 \"%2\" %3..%4")
                        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                        .arg(placed.left())
                        .arg(placed.right());
    }
    return wide;
}

// Whether `name` is shown whole inside the window.
bool shownWhole(QWidget *window, const QString &name)
{
    // A name that is not found gives false, so a missing widget fails a check just as a cut one
    // does.
    auto *w = window->findChild<QWidget *>(name);
    if (!w || !w->isVisibleTo(window))
        return false;
    const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
    // Two ways to be cut: by the window's edge, and by a parent such as a scroll area. For the
    // second, the visible part must span the whole widget: a button 200 wide of which 150 show has
    // a visible box of 150 and fails.
    return window->rect().contains(placed) && w->visibleRegion().boundingRect() == w->rect();
}

// A window with the program's routes, over the pictures' company.
struct PictureWindow
{
    // The order of the members matters. `seeded` is filled from `company`, which must exist by
    // then, and `main` stands after both, so its screens are destroyed while the company they read
    // is still there.
    test::SalesFixture company;
    test::PictureCompany seeded = test::seedPictureCompany(company);
    QWidget main;
    Navigator *navigator = nullptr;

    explicit PictureWindow(QSize size = QSize(1366, 768))
    {
        main.resize(size);
        // Owned by the window through its parent, so it needs no delete.
        navigator = new Navigator(&main);
        routes::registerScreenRoutes(navigator->routes());
        // A blank screen, so that the window has something to show before a test puts its own
        // screen up.
        navigator->pushAndRemoveAll(new QWidget);
        main.show();
    }
};

} // namespace

// Each test builds its own PictureWindow and so starts from a freshly seeded company. The
// preferences folder is a member, because the one preferences file set up in initTestCase() has to
// last through all the tests.
class TestScreenPictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prefsDir;

private slots:
    // Qt Test runs this once, before the first test. The home check comes ahead of the
    // preferences, so nothing is stored before it.
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
        applyAppTheme(*qApp);
    }
    void longValuesKeepButtonsInside();
    void longProductNameFitsTheWindow_data();
    void longProductNameFitsTheWindow();
    void everyEditorStandsUnderTheOneHeader();
};

// Shows one screen after another in the same window and collects the buttons that reach outside.
// These are only judged at the end, so one run names the faults of all the screens; a screen or
// widget that is missing altogether stops the test at once.
void TestScreenPictures::longValuesKeepButtonsInside()
{
    PictureWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.main, test::kWorkDeadlineMs));
    test::SalesFixture &company = window.company;
    const QString &item = window.seeded.item;
    QWidget &main = window.main;
    Navigator *navigator = window.navigator;

    QStringList faults;
    // Waits until the window has stopped changing, so that buttons are measured where they finally
    // stand, and puts the screen's name before each fault.
    const auto look = [&](const QString &name) {
        test::waitForStillDrawing(&main);
        for (const QString &fault : buttonsOutside(&main))
            faults << name + QStringLiteral(": ") + fault;
    };
    const QList<std::pair<QString, QVariant>> screens {
        { routes::kRecordPayment, {} },
        { routes::kPaymentsList, false },
        { routes::kNewPurchaseReturn, {} },
        { routes::kReportViewer, QStringLiteral("Party Wise Profit & Loss") },
    };
    // Goes with `screens` by position: names[i] labels screens[i]. A screen added to one list
    // needs its name at the same place in the other.
    const QStringList names { "record-payment", "payment-history", "debit-note-editor",
        "report-party-wise-profit-loss" };
    for (int i = 0; i < screens.size(); ++i) {
        QWidget *screen = navigator->routes().build(screens[i].first, screens[i].second);
        QVERIFY(screen);
        navigator->pushAndRemoveAll(screen);
        look(names[i]);
    }
    navigator->pushAndRemoveAll(new EditItemScreen(company.row(QStringLiteral("items"), item)));
    look(QStringLiteral("product-details"));
    // Clears the product screen first, so the sheet opens over a blank one and only its own
    // buttons are measured.
    navigator->pushAndRemoveAll(new QWidget);
    // Held and not awaited, because the sheet must stay open while it is measured.
    auto task = navigator->showBottomSheet(new PartyFormSheet(parties::PartyFormState::forNew()));
    Q_UNUSED(task);
    look(QStringLiteral("party-form"));
    // The whole form fits the window: its save button shows whole, unscrolled.
    auto *save = main.findChild<QPushButton *>(QStringLiteral("savePartyButton"));
    QVERIFY(save);
    // Both rectangles are in the button's own coordinates; they are equal only when no parent
    // clips an edge of it.
    QCOMPARE(save->visibleRegion().boundingRect(), save->rect());

    // The customer drop-down floats under its field, inside the window.
    QWidget *invoice = navigator->routes().build(routes::kNewInvoice, {});
    QVERIFY(invoice);
    navigator->pushAndRemoveAll(invoice);
    look(QStringLiteral("invoice-editor"));
    auto *customerField = invoice->findChild<QLineEdit *>(QStringLiteral("customerSearchField"));
    QVERIFY(customerField);
    // The seeded customer Asha Traders has an "a" in its name, so one letter is enough to give the
    // list something to offer.
    customerField->setFocus();
    QTest::keyClicks(customerField, QStringLiteral("a"));
    // Searched from the window and not from the invoice, since the list floats above the screen.
    // Nothing waits between the key and this search, so the list has to be up as soon as the key
    // is handled.
    auto *options = main.findChild<QListView *>(QStringLiteral("customerOptions"));
    QVERIFY(options && options->isVisible());
    // right() is the last column covered, so in a window 1366 wide the list may end at 1365 at
    // most.
    QVERIFY2(options->geometry().right() < main.width(),
        qPrintable(QStringLiteral("the list ends at %1").arg(options->geometry().right())));
    // The screens go first and the backend's work is finished next, both before the verdict:
    // QVERIFY2 returns from the method when it fails, and would otherwise skip them.
    navigator->pushAndRemoveAll(new QWidget);
    test::finishBackendWork(*company.client());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Two sizes with two screens each make four rows, named like "product details at 1366x768"; the
// test runs once for each row, with a new window and company.
void TestScreenPictures::longProductNameFitsTheWindow_data()
{
    QTest::addColumn<bool>("productDetails"); // else the debit note's item entry
    QTest::addColumn<QSize>("size");
    for (const QSize size : { QSize(1366, 768), QSize(1024, 700) }) {
        const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(QStringLiteral("product details") + at)) << true << size;
        QTest::newRow(qPrintable(QStringLiteral("debit note item entry") + at)) << false << size;
    }
}

// A product named with 120 letters: Product Details and the debit note's
// item entry cut the name to the room they have, so nothing else is cut and
// no scroll bar appears; the entry keeps its close button and its fields,
// and the line it adds fits the note.
void TestScreenPictures::longProductNameFitsTheWindow()
{
    // QFETCH finds the columns by these variable names and types, so they must match those added
    // in the data method.
    QFETCH(bool, productDetails);
    QFETCH(QSize, size);
    PictureWindow window(size);
    QVERIFY(QTest::qWaitForWindowExposed(&window.main, test::kWorkDeadlineMs));
    QWidget &main = window.main;
    const QString &item = window.seeded.longNamed;
    QStringList faults;
    // Checks the window as it stands in two ways: nothing may be wider than it, and each widget
    // named in `whole` must be shown uncut. Faults read like "item entry: closeSheetButton cut",
    // which also covers a widget that does not exist.
    const auto look = [&](const QString &part, std::initializer_list<const char *> whole) {
        test::waitForStillDrawing(&main);
        for (const QString &wide : widerThanTheWindow(&main))
            faults << part + QStringLiteral(": ") + wide;
        for (const char *name : whole)
            if (!shownWhole(&main, QString::fromLatin1(name)))
                faults << part + QStringLiteral(": %1 cut").arg(QLatin1String(name));
    };

    if (productDetails) {
        window.navigator->pushAndRemoveAll(
            new EditItemScreen(window.company.row(QStringLiteral("items"), item)));
        look(QStringLiteral("product details"), { "stockPill", "manualAddButton", "batchTable" });
    } else {
        // The cast is needed for whenLoaded(), which is called on the editor's own type; if the
        // route built another kind of screen it gives null and the next check stops the test.
        auto *editor = qobject_cast<purchases::AddPurchaseReturnScreen *>(
            window.navigator->routes().build(routes::kNewPurchaseReturn, {}));
        QVERIFY(editor);
        window.navigator->pushAndRemoveAll(editor);
        // The editor must have finished loading before its add button is clicked, or the entry
        // might open on data that is not there yet.
        test::await(editor->whenLoaded());
        editor->findChild<QAbstractButton *>(QStringLiteral("addReturnItemButton"))->click();
        auto *entry = main.findChild<purchases::DebitNoteItemSheet *>();
        QVERIFY(entry);
        // Waits for the choice to be complete, so the entry is measured with the long name in it.
        test::await(
            entry->chooseItem(records::Item::fromRecord(window.company.row(QStringLiteral("items"), item))));
        // Measured before confirm(), while the entry still holds the chosen item.
        look(QStringLiteral("item entry"),
            { "closeSheetButton", "batchDropdown", "returnQtyField", "purchasePriceField",
                "confirmReturnItemButton" });
        // Must return true for the entry to have been accepted; the next look then measures the
        // line in the note itself.
        QVERIFY(entry->confirm());
        look(QStringLiteral("note's line"), { "lineAmount", "removeLineButton" });
    }
    window.navigator->pushAndRemoveAll(new QWidget);
    test::finishBackendWork(*window.company.client());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Each editor's header is the kit's one: the bar across the top of the
// screen, ← and the title in the kit's look, whatever the editor.
void TestScreenPictures::everyEditorStandsUnderTheOneHeader()
{
    // Opens ten editors in turn and holds each to the same header: one bar at the top left, as
    // wide as the editor, with the title and back button in it. The first editor that differs ends
    // the test.
    PictureWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.main, test::kWorkDeadlineMs));
    test::SalesFixture &company = window.company;
    const test::PictureCompany &seeded = window.seeded;
    Navigator *navigator = window.navigator;

    // Gives back a function that builds the route when called, so an editor is made only when its
    // turn comes. The inner function copies the name, because the parameter is gone by the time it
    // runs.
    const auto route = [navigator](const QString &name) {
        return [navigator, name] { return navigator->routes().build(name, {}); };
    };
    // The editors reached by route go through the route table, the others are constructed
    // directly. Those that use `company` or `seeded` hold references to this method's variables,
    // which is fine as they are called only in the loop below.
    const QList<std::pair<QString, std::function<QWidget *()>>> editors {
        { "invoice", route(routes::kNewInvoice) },
        { "purchase bill", route(routes::kNewPurchase) },
        { "credit note", [] { return new sales::AddSalesReturnScreen; } },
        { "debit note", route(routes::kNewPurchaseReturn) },
        { "payment", route(routes::kRecordPayment) },
        { "expense", route(routes::kAddExpense) },
        { "product", route(routes::kAddItem) },
        { "product details",
            [&] { return new EditItemScreen(company.row(QStringLiteral("items"), seeded.item)); } },
        { "batch", [&] { return new AddBatchScreen(seeded.item, QStringLiteral("Paracetamol")); } },
        { "staff member", [] { return new AddEditStaffScreen; } },
    };
    for (const auto &[name, make] : editors) {
        QWidget *editor = make();
        QVERIFY2(editor, qPrintable(name));
        navigator->pushAndRemoveAll(editor);
        // Lets the pending layout run, as the positions and widths below would otherwise be those
        // from before the editor was placed. The header does not depend on loaded data, so no
        // longer wait is needed.
        QCoreApplication::processEvents();
        const QList<QWidget *> bars = editor->findChildren<QWidget *>(QStringLiteral("screenBar"));
        // None means the editor lacks the shared header; two would mean a second one inside it.
        QVERIFY2(bars.size() == 1, qPrintable(name));
        QWidget *bar = bars.first();
        QCOMPARE(bar->mapTo(editor, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(bar->width(), editor->width());
        // Only a direct child counts, so a label of the same name deeper inside the bar cannot
        // stand in for the title.
        auto *title = bar->findChild<QLabel *>(QStringLiteral("screenTitle"), Qt::FindDirectChildrenOnly);
        QVERIFY2(title, qPrintable(name));
        // Compares the property that marks the title's role and not its font or colour, so a
        // change of theme does not break the test.
        QCOMPARE(title->property("role").toString(), QStringLiteral("screenBarTitle"));
        QVERIFY2(bar->findChild<QToolButton *>(QStringLiteral("backButton")), qPrintable(name));
    }
    navigator->pushAndRemoveAll(new QWidget);
}

// Supplies main() with a QApplication and runs the tests. The class is declared in a .cpp file, so
// the .moc include below has to follow it for Q_OBJECT to link.
QTEST_MAIN(TestScreenPictures)
#include "test_screen_pictures.moc"
