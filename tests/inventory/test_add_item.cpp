/*
 * Drives AddItemScreen through its widgets, found by object name, then reads the stored item and
 * batch rows back to check what the save wrote. A test first sets the business category when it
 * needs a special one, then creates the backend, the window and the screen, because the category
 * decides which fields the screen has. Text goes in through type(), and save() runs the save and
 * returns the new id, or an empty string when the form was refused. Refusals are checked through
 * the screen's notified signal and the absence of rows.
 */
#include "inventory_test_backend.h"
#include "support/deadlines.h"
#include "test_window.h"

#include "features/inventory/add_item_screen.h"
#include "features/inventory/products_list_screen.h"
#include "shared/desktop/expiry_month_picker.h"
#include "shared/desktop/session/app_globals.h"
#include "support/await.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace sorvik;
using backend::Record;
using backend::Records;

namespace {

// Replaces the whole text with setText, which emits textChanged but not textEdited, so
// recalculation seen by these tests has to hang on the former. QVERIFY2 returns from this helper
// only; the failure is recorded and the calling test goes on. The screen argument may also be a
// part of a screen, such as one variation card.
void type(QWidget *screen, const QString &input, const QString &text)
{
    auto *field = screen->findChild<QLineEdit *>(input);
    QVERIFY2(field, qPrintable(input));
    field->setText(text);
}

// A missing field gives a marker text, so the caller's comparison fails with a readable message
// instead of dereferencing null.
QString text(QWidget *screen, const QString &input)
{
    auto *field = screen->findChild<QLineEdit *>(input);
    return field ? field->text() : QStringLiteral("<missing>");
}

// Saves and waits for the new item's id (empty when nothing was saved).
QString save(AddItemScreen &screen)
{
    // The spy has to exist before the save starts, since it records only signals emitted after its
    // construction. The id is the first argument of the first saved signal.
    QSignalSpy saved(&screen, &AddItemScreen::saved);
    sorvik::test::await(screen.saveProductAndBatch());
    return saved.isEmpty() ? QString() : saved.first().first().toString();
}

// The query asks for no order, so the rows are sorted by falling stock to give the test fixed
// positions. Batches of equal stock would still have no fixed order, so test data needs distinct
// stocks.
Records sortedBatches(const test::InventoryTestBackend &db, const QString &itemId)
{
    Records rows = db.rows("batches", "item_id", itemId);
    std::sort(rows.begin(), rows.end(), [](const Record &a, const Record &b) {
        return a.value("batch_stock").toDouble() > b.value("batch_stock").toDouble();
    });
    return rows;
}

} // namespace

class TestAddItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The globals are
    // process-wide, so a category such as Clothing left by an earlier test would otherwise decide
    // the fields of the next screen.
    void init()
    {
        AppGlobals::clearStaff();
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
    }

    // 200 less 12.5 % is 175.00. A sale price typed afterwards stays exactly as typed, without
    // being reformatted to two decimals.
    void salePriceFollowsMrpAndDiscount()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        AddItemScreen screen;
        type(&screen, "mrpInput", "200");
        type(&screen, "discountInput", "12.5");
        QCOMPARE(text(&screen, "salePriceInput"), QStringLiteral("175.00"));
        type(&screen, "salePriceInput", "170");
        QCOMPARE(text(&screen, "salePriceInput"), QStringLiteral("170"));
        // Changing the MRP calculates the price again and overwrites the typed 170; an empty MRP
        // counts as 0, whatever the discount.
        type(&screen, "mrpInput", "");
        QCOMPARE(text(&screen, "salePriceInput"), QStringLiteral("0.00"));
    }

    void aGeneralItemWithItsOpeningBatch()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        // This screen is pushed on the navigator, unlike the local screens of the other tests, so
        // that the result it closes with can be checked after the save.
        auto *pushed = new AddItemScreen;
        QCoro::Task<QVariant> closing = window.navigator().push(pushed);
        AddItemScreen &screen = *pushed;
        // Fields of other categories are not merely hidden: no such widget exists on a General
        // screen.
        QVERIFY(!screen.findChild<QLineEdit *>("skuInput"));
        QVERIFY(!screen.findChild<QLineEdit *>("weightInput"));
        // The blanks around the name and the batch number are there to be trimmed; the stored
        // values below are "Tea" and "B1".
        type(&screen, "nameInput", " Tea ");
        type(&screen, "salePriceInput", "45");
        type(&screen, "costPriceInput", "30");
        type(&screen, "batchNumberInput", " B1 ");
        type(&screen, "openingStockInput", "12");
        type(&screen, "lowStockAlertInput", "4");

        // The expiry month comes from the picker.
        QTimer::singleShot(0, &screen, [&window] {
            auto *dialog = window.overlay<ExpiryMonthDialog>();
            QVERIFY(dialog);
            dialog->findChild<QPushButton *>("expiryOkButton")->click();
        });
        // The timer above must be set before this await, which does not return until the dialog is
        // answered. It fires from the event loop while the await runs and presses OK on the
        // untouched dialog, which gives the current month.
        sorvik::test::await(screen.pickExpiryDate());
        // A month is held as its first day; the row shows it as MM/yy and the batch stores it as
        // midnight of that day.
        const QDate month(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        QVERIFY(screen.findChild<QPushButton *>("expiryRow")->text().startsWith(month.toString("MM/yy")));

        QSignalSpy notes(&screen, &AddItemScreen::notified);
        const QString id = save(screen);
        QVERIFY(!id.isEmpty());
        QCOMPARE(notes.last().first().toString(), QStringLiteral("Product Created!"));
        // The task from the push finishes when the screen closes, so it is awaited only after the
        // save; true tells the caller that an item was created.
        QCOMPARE(sorvik::test::await(std::move(closing)), QVariant(true));

        // A missing row turns into an empty Record, so the comparisons below fail instead of
        // reading an empty optional.
        const Record item = db.maybeRow("items", id).value_or(Record());
        QCOMPARE(item.value("company_id").toString(), db.companyId());
        QCOMPARE(item.value("name").toString(), QStringLiteral("Tea"));
        // Category, HSN code, GST rate and MRP were left alone, so these are the form's defaults.
        QCOMPARE(item.value("category").toString(), QStringLiteral("Uncategorized"));
        QCOMPARE(item.value("hsn_code").toString(), QString());
        QCOMPARE(item.value("gst_rate").toDouble(), 18.0);
        QCOMPARE(item.value("tax_included"), QJsonValue(false));
        QCOMPARE(item.value("track_inventory"), QJsonValue(true));
        QCOMPARE(item.value("default_mrp").toDouble(), 0.0);
        QCOMPARE(item.value("sale_price").toDouble(), 45.0);
        // isNull is false for an absent key, so the row has to hold weight, unit and SKU as
        // explicit nulls.
        QVERIFY(item.value("weight").isNull());
        QVERIFY(item.value("unit").isNull());
        QVERIFY(item.value("sku").isNull());
        QCOMPARE(item.value("purchase_price").toDouble(), 30.0); // the typed cost, as its batch holds it
        // The item's stock is the sum of its batches.
        QCOMPARE(item.value("current_stock").toDouble(), 12.0);
        QCOMPARE(item.value("minimum_stock_quantity").toDouble(), 4.0); // as typed

        const Records batches = db.rows("batches", "item_id", id);
        QCOMPARE(batches.size(), 1);
        const Record batch = batches.first();
        QCOMPARE(batch.value("batch_no").toString(), QStringLiteral("B1"));
        QCOMPARE(batch.value("batch_stock").toDouble(), 12.0);
        QCOMPARE(batch.value("purchase_price").toDouble(), 30.0);
        QCOMPARE(batch.value("sale_price").toDouble(), 45.0);
        QCOMPARE(batch.value("expiry_date").toString(), month.toString("yyyy-MM-dd") + "T00:00:00.000");

        ProductsListScreen list;
        QSignalSpy loaded(&list, &ProductsListScreen::productsLoaded);
        // The list starts loading by itself, and the spy is attached only after its constructor,
        // so this relies on the load finishing later from the event loop. A load past the deadline
        // makes wait return false.
        QVERIFY(loaded.wait(test::kWorkDeadlineMs));
        const QModelIndex row = list.rows().index(0);
        QVERIFY(row.isValid());
        QCOMPARE(
            row.data(inventory::ProductRowsModel::RowViewRole).value<inventory::ProductRowView>().stockText,
            QStringLiteral("12 in stock"));
    }

    void clothingVariationsBecomeBatches()
    {
        // The category is set in the global for the screen and given to the backend for the stored
        // company, and both must agree.
        AppGlobals::currentBusinessCategory = QStringLiteral("Clothing");
        test::InventoryTestBackend db("Clothing");
        test::TestWindow window;
        AddItemScreen screen;
        // Clothing has no batch number field, because the batch names are made from size and
        // colour.
        QVERIFY(!screen.findChild<QLineEdit *>("batchNumberInput"));
        type(&screen, "nameInput", "Shirt");
        type(&screen, "salePriceInput", "500");
        type(&screen, "skuInput", " SH-1 ");
        // The last card is left blank with stock 0. It still counts as a variation and becomes a
        // batch named "Free Size".
        const QList<QStringList> variations = { { "M", "Red", "5" }, { "L", "", "3" }, { "", "", "0" } };
        for (int i = 0; i < variations.size(); ++i) {
            screen.findChild<QPushButton *>("addVariationButton")->click();
            // Cards are numbered from 1, and they share the same field names inside, so the typing
            // below searches within one card and not the whole screen.
            QWidget *card = screen.findChild<QWidget *>(QStringLiteral("variationCard%1").arg(i + 1));
            QVERIFY(card);
            type(card, "variationSize", variations[i][0]);
            type(card, "variationColor", variations[i][1]);
            type(card, "variationStock", variations[i][2]);
        }
        const QString id = save(screen);
        QVERIFY(!id.isEmpty());

        // Falling stock 5, 3, 0 puts the rows in the same order as the expected lists below.
        const Records batches = sortedBatches(db, id);
        QCOMPARE(batches.size(), 3);
        const QStringList names { "M-Red", "L", "Free Size" };
        const QStringList sizes { "M", "L", "Free Size" };
        const QList<double> stocks { 5, 3, 0 };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(batches[i].value("batch_no").toString(), names[i]);
            QCOMPARE(batches[i].value("size").toString(), sizes[i]);
            QCOMPARE(batches[i].value("batch_stock").toDouble(), stocks[i]);
            QVERIFY(
                batches[i].value("expiry_date").isNull() || batches[i].value("expiry_date").isUndefined());
        }
        QCOMPARE(batches[0].value("color").toString(), QStringLiteral("Red"));
        // An empty colour is stored as null, whereas an empty size is stored as "Free Size".
        QVERIFY(batches[1].value("color").isNull());
        const Record item = db.maybeRow("items", id).value_or(Record());
        QCOMPARE(item.value("sku").toString(), QStringLiteral("SH-1"));
        // The item's stock is the sum over its variations: 5 + 3 + 0 = 8.
        QCOMPARE(item.value("current_stock").toDouble(), 8.0);
    }

    void aFoodStoreItemKeepsWeightAndUnit()
    {
        AppGlobals::currentBusinessCategory = QStringLiteral("Food Store");
        test::InventoryTestBackend db("Food Store");
        test::TestWindow window;
        AddItemScreen screen;
        type(&screen, "nameInput", "Rice");
        type(&screen, "salePriceInput", "60");
        type(&screen, "batchNumberInput", "R1");
        // An empty opening stock does not skip the batch; batch R1 is written with stock 0.
        type(&screen, "openingStockInput", "");
        screen.findChild<QComboBox *>("unitCombo")->setCurrentText("g");
        const QString id = save(screen);
        QVERIFY(!id.isEmpty());
        const Record item = db.maybeRow("items", id).value_or(Record());
        QCOMPARE(item.value("weight").toDouble(), 0.0);
        QVERIFY(item.value("weight").isDouble());
        QCOMPARE(item.value("unit").toString(), QStringLiteral("g"));
        QCOMPARE(db.rows("batches", "item_id", id).first().value("batch_stock").toDouble(), 0.0);
    }

    void withoutTrackingNoBatchIsWritten()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        AddItemScreen screen;
        type(&screen, "nameInput", "Service");
        type(&screen, "salePriceInput", "100");
        // With tracking off, the missing batch number no longer stops the save, and only the item
        // row is written.
        screen.findChild<QCheckBox *>("trackSwitch")->setChecked(false);
        const QString id = save(screen);
        QVERIFY(!id.isEmpty());
        QVERIFY(db.rows("batches", "item_id", id).isEmpty());
        QCOMPARE(db.maybeRow("items", id).value_or(Record()).value("track_inventory"), QJsonValue(false));
    }

    // No row types a batch number, so the rows also fix the order of the checks: "no name" and
    // "price with letters" report their own message although the batch number is missing too.
    void validationMessagesWriteNothing_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "General"
                                 << ""
                                 << "10"
                                 << "Name and Sale Price are required";
        QTest::newRow("no batch") << "General"
                                  << "Tea"
                                  << "10"
                                  << "Batch Number is required when tracking inventory";
        QTest::newRow("no variation") << "Clothing"
                                      << "Shirt"
                                      << "10"
                                      << "Please add at least one Size Variation";
        QTest::newRow("price with letters") << "General"
                                            << "Tea"
                                            << "abc85"
                                            << "Sale Price must be a number";
    }

    // An MRP that is no number leaves the typed sale price and stops the save.
    void mrpWithLettersIsRefused()
    {
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
        test::InventoryTestBackend db;
        test::TestWindow window;
        AddItemScreen screen;
        type(&screen, "nameInput", "Tea");
        type(&screen, "batchNumberInput", "T1");
        type(&screen, "salePriceInput", "60");
        // With an unreadable MRP there is no price to calculate, so the typed 60 stays.
        type(&screen, "mrpInput", "abc85");
        QCOMPARE(screen.findChild<QLineEdit *>("salePriceInput")->text(), QStringLiteral("60"));
        QSignalSpy notes(&screen, &AddItemScreen::notified);
        QVERIFY(save(screen).isEmpty());
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().first().toString(), QStringLiteral("MRP must be a number"));
        QVERIFY(db.rows("items", "company_id", db.companyId()).isEmpty());

        // The comma is read as digit grouping, and the empty discount as none, so 1,000 gives
        // 1000.00 and replaces the typed 60.
        type(&screen, "mrpInput", "1,000");
        QCOMPARE(screen.findChild<QLineEdit *>("salePriceInput")->text(), QStringLiteral("1000.00"));
    }
    void validationMessagesWriteNothing()
    {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, message);
        AppGlobals::currentBusinessCategory = category;
        test::InventoryTestBackend db(category);
        test::TestWindow window;
        AddItemScreen screen;
        type(&screen, "nameInput", name);
        type(&screen, "salePriceInput", price);
        // Exactly one message is expected, so the checks stop at the first failure, and neither
        // table may hold a row for the company.
        QSignalSpy notes(&screen, &AddItemScreen::notified);
        QVERIFY(save(screen).isEmpty());
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().first().toString(), message);
        QVERIFY(db.rows("items", "company_id", db.companyId()).isEmpty());
        QVERIFY(db.rows("batches", "company_id", db.companyId()).isEmpty());
    }
};

// The Q_OBJECT class is defined in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestAddItem)
#include "test_add_item.moc"
