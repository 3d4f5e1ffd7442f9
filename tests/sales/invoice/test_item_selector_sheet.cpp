// The "Add Product" sheet and the line editor sheet with real batches.
#include "core/items/catalogue_reads.h"
#include "core/records/record_fields.h"
#include "features/sales/invoice/item_selector_sheet.h"
#include "features/sales/invoice/line_editor_sheet.h"
#include "features/sales/invoice/product_options_model.h"
#include "sales_fixture.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/deadlines.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <sqlite3.h>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::test;
using backend::Record;

// Checks the sheet that adds a product to an invoice and the one that edits a line, with items and
// batches stored in the embedded backend. The catalogue is read first and handed to the sheet;
// choosing a product then brings in its batches, which decide price and stock. Adding emits a
// finished line, and a refused add shows a message or emits nothing. The shop type given to the
// sheet decides whether a batch is taken automatically or must be chosen.
class TestItemSelectorSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;
    // Item ids set in init(): mutton has two batches, soap has one, bare has none.
    QString mutton, soap, bare;

    // Reads the catalogue anew at each call and waits for it. A sheet keeps what it was given, so
    // changes to an item must be made before this is called.
    QList<records::Item> items() { return test::await(sorvik::items::fetchCatalogue(f->company)); }

    // Skips the offer of a new product, which can carry the same name as a stored one. Gives -1
    // when no stored product of that name is offered.
    int optionIndex(const ItemSelectorSheet &sheet, const QString &name)
    {
        for (int i = 0; i < sheet.options().size(); ++i) {
            if (sheet.options()[i].name == name && !sheet.options()[i].isNew)
                return i;
        }
        return -1;
    }

    // Chooses a product without a visible window. Callers look at price and batches straight
    // afterwards, while the click test goes round this helper and has to wait for them.
    void choose(ItemSelectorSheet &sheet, const QString &name)
    {
        sheet.searchField()->setText(name);
        // Setting the text from code does not emit textEdited, so the sheet would not filter its
        // options without this.
        emit sheet.searchField()->textEdited(name); // as typing does
        const int index = optionIndex(sheet, name);
        QVERIFY2(index >= 0, qPrintable(name));
        QVERIFY(!failureOf(sheet.chooseOption(index)));
    }

private slots:
    void init()
    {
        f = std::make_unique<SalesFixture>();
        mutton = f->addItem("Mutton", 10);
        // The creation times are written out so that NEW is the later batch by date. Stocks of 4
        // and 6 add up to the 10.0 the meat shop test expects.
        f->insert("batches",
            Record { { "company_id", f->company }, { "item_id", mutton }, { "batch_no", "OLD" },
                { "batch_stock", 4 }, { "sale_price", 600 }, { "created_at", "2026-12-01T08:00:00.000Z" } });
        f->insert("batches",
            Record { { "company_id", f->company }, { "item_id", mutton }, { "batch_no", "NEW" },
                { "batch_stock", 6 }, { "sale_price", 650 }, { "created_at", "2026-12-10T08:00:00.000Z" } });
        soap = f->addItem("Soap", 10);
        f->addBatch(soap, "S1", 2, 25);
        bare = f->addItem("Bare", 0);
    }
    void cleanup() { f.reset(); }

    // The catalogue is read into records off the window's thread; a damaged
    // figure still fails the read with the record's own error.
    void aDamagedFigureFailsTheCatalogue()
    {
        // The undamaged catalogue must read well first, or the failure below would prove nothing.
        QCOMPARE(items().size(), 3);
        sqlite3 *db = nullptr;
        // Opens the database file directly, so the figure is written without passing through the
        // backend.
        QCOMPARE(
            sqlite3_open(
                QFile::encodeName(QDir(f->path()).filePath(QStringLiteral("sorvik.db"))).constData(), &db),
            SQLITE_OK);
        const QByteArray sql = "UPDATE items SET current_stock = 1e300 WHERE id = '" + soap.toUtf8() + "'";
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        // Closed before the result is checked, because a failing check leaves the function at
        // once.
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
        QVERIFY_THROWS_EXCEPTION(records::RecordValueError, items());
    }

    void meatShopTakesNewestBatch();
    void otherShopsChooseABatch();
    void overStockIsAdded();
    void typingAfterAChoiceDropsIt();
    void batchlessProductSellsFromItsOwnStock();
    void lineEditorUpdates();
    void searchFiltersAndAClickChooses();
};

void TestItemSelectorSheet::meatShopTakesNewestBatch()
{
    // A meat shop is not asked for a batch: the newest one is taken, and its 650 becomes the
    // price. The stock shown is the total of both batches.
    ItemSelectorSheet sheet(items(), "Meat Shop");
    QSignalSpy added(&sheet, &ItemSelectorSheet::lineAdded);
    choose(sheet, "Mutton");
    QCOMPARE(sheet.priceField()->text(), QString("650"));
    QCOMPARE(sheet.findChild<QLabel *>("meatShopTotalStock")->text(), QString("Total Stock: 10.0"));
    sheet.addToInvoice();
    QCOMPARE(added.size(), 1);
    const auto line = added.first().first().value<SaleItemRow>();
    QCOMPARE(line.batchNo, std::optional<QString>("NEW"));
    QCOMPARE(line.salePrice, Decimal::fromStored(650.0));
    // No quantity was entered, so the line holds one unit: 1 x 650.
    QCOMPARE(line.totalPrice, Money::fromStored(650.0));

    // A product without batches is added without one.
    choose(sheet, "Bare");
    sheet.addToInvoice();
    QCOMPARE(added.size(), 2);
    QVERIFY(!added.last().first().value<SaleItemRow>().batchId);
}

void TestItemSelectorSheet::otherShopsChooseABatch()
{
    ItemSelectorSheet sheet(items(), "General");
    QSignalSpy added(&sheet, &ItemSelectorSheet::lineAdded);
    sheet.addToInvoice();
    QCOMPARE(shownSnackBarTexts(&sheet).value(0), QString("Please search and select a product first."));

    choose(sheet, "Soap");
    QVERIFY(sheet.findChild<QLabel *>("noBatchesText")->isHidden());
    QCOMPARE(sheet.priceField()->text(), QString()); // no batch chosen yet
    // A product is chosen but no batch, so nothing is emitted even though Soap has just one batch
    // to choose from.
    sheet.addToInvoice();
    QCOMPARE(added.size(), 0);
    auto *batches = sheet.findChild<QComboBox *>("batchChoice");
    QCOMPARE(batches->count(), 1);
    QCOMPARE(batches->itemText(0), QString("S1 (Stock: 2)"));
    // Choosing the batch is what fills the price, here 25 from batch S1.
    sheet.chooseBatch(0);
    QCOMPARE(sheet.priceField()->text(), QString("25"));
    sheet.addToInvoice();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().first().value<SaleItemRow>().itemId, soap);
}

void TestItemSelectorSheet::batchlessProductSellsFromItsOwnStock()
{
    // Comes before items() so that the sheet sees the stock of 3 and the price of 12.
    f->update("items", bare, Record { { "current_stock", 3 }, { "sale_price", 12 } });
    ItemSelectorSheet sheet(items(), "General");
    QSignalSpy added(&sheet, &ItemSelectorSheet::lineAdded);
    choose(sheet, "Bare");
    QVERIFY(sheet.findChild<QLabel *>("noBatchesText")->isHidden());
    QVERIFY(!sheet.findChild<QComboBox *>("batchChoice")->isVisibleTo(&sheet));
    QCOMPARE(sheet.findChild<QLabel *>("itemOwnStock")->text(), QString("Total Stock: 3.0"));
    QCOMPARE(sheet.priceField()->text(), QString("12"));
    // Four units are more than the stock of 3, yet the line is added: 4 x 12 = 48.
    sheet.paidField()->setText("4");
    sheet.addToInvoice();
    QCOMPARE(added.size(), 1);
    const auto line = added.first().first().value<SaleItemRow>();
    QCOMPARE(line.itemId, bare);
    QVERIFY(!line.batchId);
    QCOMPARE(line.totalPrice, Money::fromRupees(48));

    // A product with batches still asks for one.
    choose(sheet, "Soap");
    QVERIFY(sheet.findChild<QLabel *>("itemOwnStock")->isHidden());
    sheet.addToInvoice();
    QVERIFY(shownSnackBarTexts(&sheet).contains("Please select a batch for this product."));
    // Still the one line from before, so the add without a batch emitted nothing.
    QCOMPARE(added.size(), 1);

    // Batches that could not be read are no sign that there are none.
    f->spy->state().before = [](const backend::QuerySpec &spec) {
        if (spec.table == "batches")
            throw backend::BackendError("connection lost");
    };
    choose(sheet, "Bare");
    // The same product showed its own stock above. Now its batches are unknown, so neither the
    // stock is shown nor a line added.
    QVERIFY(sheet.findChild<QLabel *>("itemOwnStock")->isHidden());
    sheet.addToInvoice();
    QCOMPARE(added.size(), 1);
}

void TestItemSelectorSheet::typingAfterAChoiceDropsIt()
{
    ItemSelectorSheet sheet(items(), "General");
    QSignalSpy added(&sheet, &ItemSelectorSheet::lineAdded);
    choose(sheet, "Soap");
    sheet.chooseBatch(0);
    // Once the text no longer comes from the choice, product and batch are both dropped. Otherwise
    // the invoice would get Soap while the field reads something else.
    sheet.searchField()->setText("Soapx");
    emit sheet.searchField()->textEdited("Soapx");
    sheet.addToInvoice();
    QVERIFY(shownSnackBarTexts(&sheet).contains("Please search and select a product first."));
    QCOMPARE(added.size(), 0);
    QVERIFY(!sheet.findChild<QComboBox *>("batchChoice")->isVisibleTo(&sheet));
}

// Beyond the batch's stock the line is added as typed; the editor says
// what the bill would leave, with the figure (test_stock_warnings).
void TestItemSelectorSheet::overStockIsAdded()
{
    ItemSelectorSheet sheet(items(), "General");
    QSignalSpy added(&sheet, &ItemSelectorSheet::lineAdded);
    choose(sheet, "Soap");
    sheet.chooseBatch(0);
    // Two paid and one free make three, one more than the batch's stock of 2. The free unit is
    // kept in a quantity of its own.
    sheet.paidField()->setText("2");
    sheet.freeField()->setText("1");
    sheet.addToInvoice();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().first().value<SaleItemRow>().freeQuantity, Decimal::fromStored(1.0));
}

void TestItemSelectorSheet::lineEditorUpdates()
{
    // The line is built by hand and not read from the backend, so "b1" need not exist as a batch.
    SaleItemRow line;
    line.itemId = soap;
    line.itemName = "Soap";
    line.batchId = "b1";
    line.quantity = Decimal::fromStored(2);
    line.salePrice = Decimal::fromStored(10);
    line.totalPrice = Money::fromStored(20);
    LineEditorSheet sheet(line, "General");
    QSignalSpy updated(&sheet, &LineEditorSheet::lineUpdated);
    // An emptied quantity counts as 1, so the new total is 1 x 12.5. The batch id must come
    // through the edit unchanged.
    sheet.findChild<QLineEdit *>("linePaidQty")->setText("");
    sheet.findChild<QLineEdit *>("lineUnitPrice")->setText("12.5");
    sheet.submit();
    QCOMPARE(updated.size(), 1);
    const auto changed = updated.first().first().value<SaleItemRow>();
    QCOMPARE(changed.quantity, Decimal::fromStored(1.0));
    QCOMPARE(changed.totalPrice, Money::fromStored(12.5));
    QCOMPARE(changed.batchId, std::optional<QString>("b1"));
}

void TestItemSelectorSheet::searchFiltersAndAClickChooses()
{
    ItemSelectorSheet sheet(items(), "General");
    sheet.resize(500, 700);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet, test::kWorkDeadlineMs));
    auto *view = sheet.findChild<QListView *>("productOptions");
    QVERIFY(view);
    QCOMPARE(view->model(), sheet.optionsModel());

    sheet.searchField()->setFocus();
    // "o" is found in Mutton and Soap but not in Bare. With the offer of a new product that makes
    // three rows.
    QTest::keyClicks(sheet.searchField(), "o");
    const QAbstractItemModel *model = sheet.optionsModel();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.last(), QString("o")); // the offer of a new product comes last
    QCOMPARE(model->index(2, 0).data(ProductOptionsModel::IsNewRole).toBool(), true);
    names.removeLast();
    // Sorted because the order of the stored products is not what is checked here, only that the
    // offer follows them.
    names.sort();
    QCOMPARE(names, QStringList({ "Mutton", "Soap" }));
    QVERIFY(view->isVisible());
    QVERIFY(view->viewport()->findChildren<QWidget *>().isEmpty()); // painted rows, no row widgets
    view->grab(); // every row paints

    // The keys add to the "o" already there, giving "oap". Only Soap matches, and the offer of a
    // new product is the second row.
    QTest::keyClicks(sheet.searchField(), "ap");
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), QString("Soap"));

    const QRect first = view->visualRect(model->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(sheet.searchField()->text(), QString("Soap"));
    QVERIFY(!view->isVisible());
    auto *batches = sheet.findChild<QComboBox *>("batchChoice");
    // A click gives nothing to wait on and the batches arrive later, so the count is polled until
    // the deadline.
    QTRY_COMPARE_WITH_TIMEOUT(batches->count(), 1, test::kWorkDeadlineMs);
    QCOMPARE(batches->itemText(0), QString("S1 (Stock: 2)"));
}

QTEST_MAIN(TestItemSelectorSheet)
#include "test_item_selector_sheet.moc"
