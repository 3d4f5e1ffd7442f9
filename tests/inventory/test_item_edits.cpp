// The bulk edits, the batch and master writes of the item editor and the
// add-batch screen, and the export's choices, against the embedded backend.
#include "inventory_test_backend.h"
#include "pdf/pdf_reader.h"
#include "spy_backend.h"
#include "support/deadlines.h"
#include "test_window.h"

#include "core/items/batch_writes.h"
#include "core/items/item_removal.h"
#include "core/items/item_writes.h"
#include "core/records/item.h"
#include "features/inventory/add_batch_screen.h"
#include "features/inventory/batch_edit_sheet.h"
#include "features/inventory/edit_item_screen.h"
#include "features/inventory/item_edit_forms.h"
#include "features/inventory/items_contract.h"
#include "features/inventory/product_bulk_edit.h"
#include "features/inventory/product_export.h"
#include "features/inventory/products_list_screen.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/platform/recording_share_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace sorvik;
using namespace sorvik::inventory;
using namespace sorvik::items;
using backend::Record;
using backend::Records;

namespace {

// An item with the given stock and, after it, batches holding each stock.
struct StockedItem
{
    // The ids the backend gave the rows. `batchIds` follows the order of the stocks passed to
    // addItem, so `batchIds[0]` is batch "B1".
    QString id;
    QStringList batchIds;
};

// Inserts an item and its batches directly, without the program's own write paths. `stock` goes
// into the item as given and is not checked against the batches, so a test can start with stock
// that no batch holds, as in addItem(db, 10). Other tests rely on the fixed prices: 40 as the cost
// of an opening batch, 55 as the price before a bulk edit. GST rate and category are left unset.
StockedItem addItem(test::InventoryTestBackend &db, double stock, const QList<double> &batches = {},
    const QString &name = QStringLiteral("Tea"))
{
    StockedItem item;
    item.id = db.insert("items",
        { { "company_id", db.companyId() }, { "name", name }, { "current_stock", stock },
            { "purchase_price", 40 }, { "sale_price", 55 } });
    // Batches are numbered from 1 in list order: { 5, 0, 3 } gives B1=5, B2=0 and B3=3. They are
    // also inserted in that order, which the newest-first checks depend on.
    int n = 0;
    for (double batchStock : batches) {
        item.batchIds.append(db.insert("batches",
            { { "company_id", db.companyId() }, { "item_id", item.id },
                { "batch_no", QStringLiteral("B%1").arg(++n) }, { "batch_stock", batchStock } }));
    }
    return item;
}

// The item's batches as "number=stock", sorted.
QStringList batchStocks(test::InventoryTestBackend &db, const QString &itemId)
{
    // Sorting makes the result independent of the order in which the backend returns rows. It
    // sorts as text, so "B1=5" comes before "OPENING=10". A whole stock prints without decimals,
    // "5", and a fraction as "12.5".
    QStringList out;
    for (const Record &row : db.rows("batches", "item_id", itemId))
        out.append(
            row.value("batch_no").toString() + "=" + QString::number(row.value("batch_stock").toDouble()));
    out.sort();
    return out;
}

// Puts a spy in front of the backend while it lives.
struct Spied
{
    // The spy wraps the test backend's client and becomes the program's backend until the
    // destructor puts the client back. Declare it after the InventoryTestBackend, so that it is
    // destroyed first.
    explicit Spied(test::InventoryTestBackend &db)
        : spy(std::make_shared<test::SpyBackend>(db.client()))
        , client(db.client())
    {
        backend::setBackend(spy);
    }
    // Restores the plain client even when a failed check returns early from the test, so a
    // throwing hook cannot reach the next one.
    ~Spied() { backend::setBackend(client); }

    // The n-th write (insert, update, delete) of any table fails.
    void failWrite(int n)
    {
        // The counter is shared with the hook because the hook outlives this call. Each call of
        // failWrite starts again from zero.
        auto count = std::make_shared<int>(0);
        spy->state().before = [count, n](const backend::QuerySpec &spec) {
            // Selects are not counted, so `n` stays the same however many reads an operation makes
            // between its writes. Only the n-th write throws; the ones after it would pass.
            if (spec.operation != backend::Operation::Select && ++*count == n)
                throw backend::BackendError("disk full");
        };
    }

    // Tests reach the spy through this to set their own `before` hook when failWrite does not fit,
    // for instance to count updates only.
    std::shared_ptr<test::SpyBackend> spy;
    std::shared_ptr<backend::BackendClient> client;
};

// The columns the batch sheet would write when only the stock is filled in. The number is always
// "B1", so this suits an item's first batch. A refused stock gives an empty record instead of
// reading an empty optional.
Record sheetChanges(const QString &stock)
{
    BatchSheetInput input;
    input.batchNo = "B1";
    input.stock = stock;
    const FormRow read = readBatchSheet(input, "General");
    return read.row.value_or(Record {});
}

// Runs `act` on the overlay named `name` as soon as it is the topmost one.
void whenOpen(test::TestWindow &window, const QString &name, std::function<void(QWidget *)> act)
{
    // Overlays open in the middle of a call the test is awaiting, so the test cannot act on them
    // in sequence. Call this before the call that opens the overlay: the timer polls while the
    // event loop runs. As a child of the navigator, the timer goes with it if the overlay never
    // opens.
    auto *timer = new QTimer(&window.navigator());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &window, name, act] {
        const QList<QWidget *> open = window.navigator().openOverlays();
        // Only the topmost overlay counts, so a watcher for a second dialog keeps waiting while
        // the first is still on top.
        if (open.isEmpty() || open.last()->objectName() != name)
            return;
        // Stopped before `act` runs, because `act` may open further overlays and let the timer
        // fire again. The timer is deleted later, not here, since this code is running inside its
        // own timeout handler.
        timer->stop();
        timer->deleteLater();
        act(open.last());
    });
    timer->start();
}

void click(QWidget *root, const QString &name)
{
    // A failed check in this helper returns only from the helper. The test is marked as failed,
    // but its caller goes on.
    auto *button = root->findChild<QPushButton *>(name);
    QVERIFY2(button, qPrintable(name));
    button->click();
}

void typeInto(QWidget *root, const QString &name, const QString &text)
{
    auto *field = root->findChild<QLineEdit *>(name);
    QVERIFY2(field, qPrintable(name));
    // setText emits textChanged but not textEdited, so a screen that listens only to the latter
    // would not notice this input.
    field->setText(text);
}

// Types into the setter's dialog and confirms; then, when `previewLines` is
// given, copies the preview's lines there and presses "Apply".
void answerBulkDialogs(test::TestWindow &window, const QString &typed, QString *previewLines = nullptr)
{
    // The watcher for the preview is set up inside the first dialog's action and before its
    // confirm button is pressed, because that press is what leads to the preview. With
    // `previewLines` null nothing waits for a preview, which suits input that is refused before
    // one appears. The string must outlive the awaited bulk edit.
    whenOpen(window, "bulkValueDialog", [&window, typed, previewLines](QWidget *dialog) {
        typeInto(dialog, "bulkValueField", typed);
        if (previewLines) {
            whenOpen(window, "bulkPreviewDialog", [previewLines](QWidget *preview) {
                *previewLines = preview->findChild<QLabel *>("previewLines")->text();
                click(preview, "dialogConfirmButton");
            });
        }
        // Comes last, after the field is filled and the next watcher is waiting.
        click(dialog, "dialogConfirmButton");
    });
}

// Builds the product list and waits for its first load, so that the model holds rows when the
// caller starts selecting. A timeout only logs a warning and still returns the screen; the
// caller's checks then fail on the missing rows.
std::unique_ptr<ProductsListScreen> openEditedList()
{
    auto screen = std::make_unique<ProductsListScreen>();
    // The spy is attached after construction, so this counts on the load finishing later, from the
    // event loop, and not inside the constructor.
    QSignalSpy loaded(screen.get(), &ProductsListScreen::productsLoaded);
    if (!loaded.wait(test::kWorkDeadlineMs))
        qWarning("the product list did not load");
    return screen;
}

// Enters selection mode by the button and then toggles each loaded row. Toggling a row that is
// already selected would take it out again, so call this only while nothing is selected.
void selectAll(ProductsListScreen &screen)
{
    screen.findChild<QToolButton *>("bulkEditButton")->click();
    for (const Record &row : screen.model().loaded())
        screen.toggleSelection(row.value("id").toString());
}

QString lastNote(const QSignalSpy &notes)
{
    return notes.isEmpty() ? QString("<none>") : notes.last().first().toString();
}

} // namespace

// Qt Test runs the private slots in turn; a slot ending in `_data` supplies the rows for the slot
// of the same name. Most tests build their own embedded backend, and the screen tests add a window
// whose navigator shows the dialogs.
class TestItemEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. Some tests change this global, and a failed check
    // returns before they could set it back, so the reset belongs here.
    void init() { AppGlobals::currentBusinessCategory = QStringLiteral("General"); }

    // What each setter reads from what was typed, and what it then says.
    void bulkInputsAreReadByTheField_data()
    {
        // The setter kind travels as an int, which Qt Test can store without registering the enum;
        // the test casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the preview's new value, or the refusal
        // A null value marks an input that must be refused. The test takes the expected result of
        // ok() from this column.
        QTest::addColumn<QJsonValue>("stored");
        using K = BulkSetterKind;
        // A whole number is shown with one decimal, 12 as "₹12.0", but stored as plain 12.
        QTest::newRow("price") << int(K::SalePrice) << "12"
                               << "₹12.0" << QJsonValue(12);
        // Grouping commas are accepted when typed, but they are neither stored nor shown:
        // "1,500.25" becomes 1500.25.
        QTest::newRow("price grouped") << int(K::SalePrice) << "1,500.25"
                                       << "₹1500.25" << QJsonValue(1500.25);
        QTest::newRow("gst blanks") << int(K::Gst) << " 15 "
                                    << "15.0%" << QJsonValue(15);
        // A rate is taken as typed; 7 is not moved to some nearby tax rate.
        QTest::newRow("gst not rounded to a rate") << int(K::Gst) << "7"
                                                   << "7.0%" << QJsonValue(7);
        QTest::newRow("gst letters") << int(K::Gst) << "abc"
                                     << "GST must be a number" << QJsonValue();
        // Exponent notation is refused, although an ordinary conversion to double would read "1e3"
        // as 1000.
        QTest::newRow("gst exponent") << int(K::Gst) << "1e3"
                                      << "GST must be a number" << QJsonValue();
        QTest::newRow("gst above 100") << int(K::Gst) << "101"
                                       << "GST cannot be above 100" << QJsonValue();
        // 100 crore is 1,000,000,000, so this is the first whole number above the limit.
        QTest::newRow("mrp beyond 100 crore") << int(K::Mrp) << "1000000001"
                                              << "MRP cannot be above ₹100 crore" << QJsonValue();
        QTest::newRow("minimum stock") << int(K::MinimumStock) << "2.125"
                                       << "2.125" << QJsonValue(2.125);
        // A fourth decimal is refused, not rounded: 2.125 in the row above passes and 2.1255 does
        // not.
        QTest::newRow("minimum stock four decimals")
            << int(K::MinimumStock) << "2.1255"
            << "Minimum Stock can have at most 3 decimals" << QJsonValue();
        QTest::newRow("category trimmed") << int(K::Category) << "  Shirts "
                                          << "Shirts" << QJsonValue("Shirts");
        // Blanks are trimmed before the check for emptiness, so three spaces count as nothing
        // typed.
        QTest::newRow("blank category") << int(K::Category) << "   "
                                        << "Category cannot be empty" << QJsonValue();
        QTest::newRow("blank hsn") << int(K::Hsn) << ""
                                   << "HSN cannot be empty" << QJsonValue();
    }
    void bulkInputsAreReadByTheField()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QJsonValue, stored);
        const BulkSetter &setter = bulkSetter(BulkSetterKind(kind));
        const BulkInput input = readBulkInput(setter, typed);
        // Checked first, because it decides whether the next comparison reads the shown value or
        // the refusal.
        QCOMPARE(input.ok(), !stored.isNull());
        // One column serves both outcomes: the formatted new value for accepted input, the error
        // text for refused input.
        QCOMPARE(input.ok() ? newValueShown(setter, input) : input.error, shown);
        if (input.ok())
            QCOMPARE(input.value, stored);
    }

    void bulkMessagesAndPreview()
    {
        const BulkSetter &price = bulkSetter(BulkSetterKind::SalePrice);
        const BulkInput twelve = readBulkInput(price, "12");
        QCOMPARE(
            successMessage(price, twelve), QString("Sale price updated to ₹12.0 for all selected products."));
        const BulkSetter &hsn = bulkSetter(BulkSetterKind::Hsn);
        // HSN is text, so the leading zero of "0902" survives, and the message puts the value in
        // quotes where the price message does not.
        QCOMPARE(successMessage(hsn, readBulkInput(hsn, "0902")), QString("HSN updated to \"0902\"."));
        QCOMPARE(
            previewText(price, 8, "₹12.0"), QString("8 selected items will update Sale Price to \"₹12.0\"."));

        Records selected;
        for (int i = 1; i <= 8; ++i)
            selected.append(Record {
                { "id", QString::number(i) }, { "name", QString("Item %1").arg(i) }, { "sale_price", 4.5 } });
        // Index 1 is "Item 2", now without a price, and index 2 is "Item 3", now without a name.
        // They show the fallbacks "₹0" and "-".
        selected[1].remove("sale_price");
        selected[2].remove("name");
        const QStringList lines = previewLines(price, selected, 8, "₹12.0");
        // Six products get a line each and the seventh line counts the others: 8 - 6 = 2.
        QCOMPARE(lines.size(), 7);
        // The old value prints as it is stored, 4.5, while the new value is the text passed in,
        // already formatted.
        QCOMPARE(lines[0], QString("• Item 1: ₹4.5 -> ₹12.0"));
        QCOMPARE(lines[1], QString("• Item 2: ₹0 -> ₹12.0"));
        QCOMPARE(lines[2], QString("• -: ₹4.5 -> ₹12.0"));
        // The count comes from the total passed in, not from the records: 3 selected, 2 with a
        // line, so 1 more. The wording stays plural even for one.
        QCOMPARE(lines[6], QString("...and 2 more items"));
        // A selected id whose item went elsewhere counts but has no line.
        QCOMPARE(previewLines(price, selected.mid(0, 2), 3, "₹12.0").last(), QString("...and 1 more items"));
    }

    // A bulk edit is one transaction: a failure halfway leaves every product
    // as it was, and the failure is told once.
    void aFailingBulkUpdateChangesNothing()
    {
        test::InventoryTestBackend db;
        QStringList ids;
        for (int i = 0; i < 5; ++i)
            ids.append(addItem(db, 1, {}, QString("Item %1").arg(i)).id);
        // An id with no row must not make the edit fail; the second, successful run below includes
        // it too.
        ids.append("gone-elsewhere");
        Spied spied(db);
        int updates = 0;
        // Counts updates only. The first passes and the second throws, which puts the failure
        // between the two statements.
        spied.spy->state().before = [&updates](const backend::QuerySpec &spec) {
            if (spec.operation == backend::Operation::Update && ++updates == 2)
                throw backend::BackendError("disk full");
        };
        // More ids than one statement takes, so the write is two statements
        // and the second fails after the first changed rows.
        QStringList many = ids;
        // Appended after the real ids, so the five existing products fall into the first
        // statement, the one that succeeds and must then be undone.
        for (int i = 0; i < 600; ++i)
            many.append(QString("elsewhere-%1").arg(i));
        // updateItemsColumn hands its failure back as a value instead of throwing: a set result
        // means nothing was changed, an empty one means success.
        const auto failure
            = test::await(items::updateItemsColumn(AppGlobals::session(), many, "sale_price", 12));
        QVERIFY(failure);
        QCOMPARE(failure->message(), QString("disk full"));
        // 55 is the sale price addItem stores, so the change made by the first statement was
        // rolled back.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(db.number("items", ids[i], "sale_price"), 55.0);
        // With the hook cleared, the same edit goes through, which shows that the failed
        // transaction left nothing open behind it.
        spied.spy->state().before = {};
        QVERIFY(!test::await(items::updateItemsColumn(AppGlobals::session(), ids, "sale_price", 12)));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(db.number("items", ids[i], "sale_price"), 12.0);
    }

    // Products a document line names, directly or through a batch, stay and
    // are named; the rest go with their batches, all in one transaction.
    void bulkDeleteKeepsProductsUsedInBills_data()
    {
        QTest::addColumn<QString>("lineTable");
        QTest::addColumn<QString>("parentTable");
        QTest::addColumn<QString>("parentColumn");
        // True when the line names only the batch. The product is then found in use only by going
        // from the batch to its item.
        QTest::addColumn<bool>("byBatch");
        QTest::newRow("invoice, item") << "sale_bill_items"
                                       << "sale_bills"
                                       << "sale_bill_id" << false;
        QTest::newRow("invoice, batch") << "sale_bill_items"
                                        << "sale_bills"
                                        << "sale_bill_id" << true;
        QTest::newRow("purchase, batch") << "purchase_bill_items"
                                         << "purchase_bills"
                                         << "purchase_bill_id" << true;
        // Both kinds of return line name their parent in "return_id", unlike the bill lines, whose
        // columns carry the bill's name.
        QTest::newRow("credit note, item") << "sales_return_items"
                                           << "sales_returns"
                                           << "return_id" << false;
        QTest::newRow("debit note, batch") << "purchase_return_items"
                                           << "purchase_returns"
                                           << "return_id" << true;
    }
    void bulkDeleteKeepsProductsUsedInBills()
    {
        QFETCH(QString, lineTable);
        QFETCH(QString, parentTable);
        QFETCH(QString, parentColumn);
        QFETCH(bool, byBatch);
        test::InventoryTestBackend db;
        QStringList ids;
        QList<StockedItem> stocked;
        for (int i = 0; i < 5; ++i) {
            // Every product has a batch of its own, so any of them can be referenced through a
            // batch, and the batches left at the end can be counted.
            stocked.append(addItem(db, 2, { 2 }, QString("Item %1").arg(i)));
            ids.append(stocked.last().id);
        }
        const QString docId = db.insert(parentTable, { { "company_id", db.companyId() } });
        // Item 3 is used first and Item 1 second, yet the result is expected as "Item 1", "Item
        // 3": the kept names do not follow the order of the lines.
        for (const int used : { 3, 1 }) {
            Record line { { parentColumn, docId }, { "company_id", db.companyId() }, { "quantity", 1 } };
            // `item_id` stays unset in this case, so a check that looks only at that column would
            // miss the use.
            if (byBatch)
                line.insert("batch_id", stocked[used].batchIds.first());
            else
                line.insert("item_id", ids[used]);
            db.insert(lineTable, line);
        }

        // Seven ids go in: five products, a repeat of the first and one that has no row. Two
        // products are kept; the other three and the missing id make 4, so the repeat is not
        // counted twice.
        const items::ItemsRemoval removal
            = test::await(items::removeItems(AppGlobals::session(), ids << ids[0] << "gone"));
        QCOMPARE(removal.deleted, 4); // an id already gone counts as deleted
        QCOMPARE(removal.keptNames, QStringList({ "Item 1", "Item 3" }));
        // The sentence is in the plural here; for a single product it reads "1 product is used",
        // as the test through the screen shows.
        QCOMPARE(items::keptInBillsText(removal.keptNames),
            QString("2 products are used in bills and were not deleted: Item 1, Item 3"));
        QStringList left;
        for (const Record &row : db.rows("items"))
            left.append(row.value("name").toString());
        left.sort();
        QCOMPARE(left, QStringList({ "Item 1", "Item 3" }));
        // The three deleted products took their batches along; the two that were kept still have
        // theirs.
        QCOMPARE(db.rows("batches").size(), 2);
    }

    // A write that fails deletes nothing at all.
    void bulkDeleteFailingWriteDeletesNothing()
    {
        test::InventoryTestBackend db;
        QStringList ids;
        for (int i = 0; i < 3; ++i)
            ids.append(addItem(db, 1, { 1 }, QString("Item %1").arg(i)).id);
        {
            // The inner scope ends the spy's life, so the counts below are read after the plain
            // client is back in place.
            Spied spied(db);
            // Batches are deleted before the items, so the second write fails when the batches are
            // already gone within the transaction. The three batches counted below prove the
            // rollback.
            spied.failWrite(2); // the items, after their batches
            QVERIFY(test::failureOf(items::removeItems(AppGlobals::session(), ids)));
        }
        QCOMPARE(db.rows("items").size(), 3);
        QCOMPARE(db.rows("batches").size(), 3);
    }

    // The forms refuse what they cannot store, with the field's message.
    void formsRefuseWithTheFieldsMessage_data()
    {
        QTest::addColumn<QString>("form");
        // The meaning of each position depends on the form; the lines above each group of rows
        // give the order.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("error");
        // add batch: number, mrp, stock, sale price
        QTest::newRow("batch blanks")
            << "batch" << QStringList { "  ", "", "4", "" } << "Batch Number is required";
        QTest::newRow("batch no stock")
            << "batch" << QStringList { "B-7", "", "", "" } << "Batch Stock is required";
        QTest::newRow("batch stock letters")
            << "batch" << QStringList { "B-7", "", "ab", "" } << "Batch Stock must be a number";
        // 10 lakh is 1,000,000, so this stock is one above the highest that is accepted.
        QTest::newRow("batch stock beyond 10 lakh")
            << "batch" << QStringList { "B-7", "", "1000001", "" } << "Batch Stock cannot be above 1000000";
        QTest::newRow("batch mrp letters")
            << "batch" << QStringList { "B-7", "x", "4", "" } << "Batch MRP must be a number";
        // An empty error means the form accepts the input. Only the number and the stock are
        // needed; blank prices pass.
        QTest::newRow("batch ok") << "batch" << QStringList { " B-7 ", "", "40", "" } << "";
        // master: name, sale price, gst, weight
        QTest::newRow("master no name")
            << "master" << QStringList { " ", "1", "5", "" } << "Name cannot be empty";
        QTest::newRow("master price")
            << "master" << QStringList { "Tea", "abc", "5", "" } << "Sale Price must be a number";
        QTest::newRow("master gst") << "master" << QStringList { "Tea", "1", "101", "" }
                                    << "GST Rate cannot be above 100";
        // The weight is checked here because the test reads the master form under "Food Store". A
        // category without weights stores none.
        QTest::newRow("master weight")
            << "master" << QStringList { "Tea", "1", "5", "-1" } << "Weight cannot be negative";
        // The name is the only field the master form insists on.
        QTest::newRow("master ok") << "master" << QStringList { " Tea ", "", "", "" } << "";
        // sheet: stock, purchase price, mrp
        QTest::newRow("sheet stock") << "sheet" << QStringList { "1e2", "", "" }
                                     << "Current Stock must be a number";
        QTest::newRow("sheet price") << "sheet" << QStringList { "1", "-2", "" }
                                     << "Purchase Price cannot be negative";
    }
    void formsRefuseWithTheFieldsMessage()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, typed);
        QFETCH(QString, error);
        FormRow read;
        if (form == "batch") {
            // The positions are number, MRP, stock, sale price and expiry; "c" and "i" stand in
            // for the company and item ids.
            read = readNewBatch({ typed[0], typed[1], typed[2], typed[3], std::nullopt }, "c", "i");
        } else if (form == "master") {
            // The empty string before `typed[2]` is the HSN code, and `false` says the price does
            // not include tax.
            read = readMasterDetails(
                { typed[0], typed[1], "", typed[2], false, typed[3], "kg" }, "Food Store");
        } else {
            // The number is fixed to "B1", so the rows test only stock, purchase price and MRP.
            // The last field is the stock the sheet was opened with, empty here.
            read = readBatchSheet(
                { "B1", typed[0], typed[1], typed[2], "", "", std::nullopt, QString() }, "General");
        }
        QCOMPARE(read.error, error);
        // A form result is accepted exactly when it carries no error text.
        QCOMPARE(read.ok(), error.isEmpty());
    }

    void formsWriteTheirColumns()
    {
        const FormRow batch = readNewBatch({ " B-7 ", "", "40", "", std::nullopt }, "c", "i");
        // The whole record is compared, so an extra or missing column fails. Blank prices are
        // stored as 0, but a missing expiry as null.
        QCOMPARE(*batch.row,
            Record({ { "company_id", "c" }, { "item_id", "i" }, { "batch_no", "B-7" }, { "mrp", 0 },
                { "batch_stock", 40 }, { "sale_price", 0 }, { "purchase_price", 0 },
                { "expiry_date", QJsonValue::Null } }));
        QCOMPARE(readNewBatch({ "B", "", "12.5", "", std::nullopt }, "c", "i").row->value("batch_stock"),
            QJsonValue(12.5));

        // "General" does not use weights, so the typed "3" and "g" are dropped and both columns
        // are written as null. The blank after the HSN code is trimmed.
        const FormRow general = readMasterDetails({ " Tea ", "", "0902 ", "7", true, "3", "g" }, "General");
        QCOMPARE(*general.row,
            Record({ { "name", "Tea" }, { "sale_price", 0 }, { "hsn_code", "0902" }, { "gst_rate", 7 },
                { "tax_included", true }, { "weight", QJsonValue::Null }, { "unit", QJsonValue::Null } }));
        // Under a food category the same form keeps the unit, and a blank weight becomes 0 instead
        // of null.
        const FormRow food = readMasterDetails({ "Tea", "10", "", "5", false, "", "kg" }, "Meat Shop");
        QCOMPARE(food.row->value("weight"), QJsonValue(0));
        QCOMPARE(food.row->value("unit"), QJsonValue("kg"));

        // The same input is read under two categories below. Size and colour are kept for
        // "Clothing" only.
        BatchSheetInput sheet { " M-Red ", "2.5", "", "", "M", "Red", QDate(2027, 3, 1), QString() };
        const Record clothing = *readBatchSheet(sheet, "Clothing").row;
        QCOMPARE(clothing.value("batch_no"), QJsonValue("M-Red"));
        QCOMPARE(clothing.value("size"), QJsonValue("M"));
        // An expiry date is stored as midnight with milliseconds and without a time zone.
        QCOMPARE(clothing.value("expiry_date"), QJsonValue("2027-03-01T00:00:00.000"));
        const Record other = *readBatchSheet(sheet, "General").row;
        // Outside clothing both columns come out as null, although the input still carries "M" and
        // "Red".
        QCOMPARE(other.value("size"), QJsonValue(QJsonValue::Null));
        QCOMPARE(other.value("color"), QJsonValue(QJsonValue::Null));

        // A batch below zero: its stock is written only when its field changed.
        const BatchSheetInput below { "B1", "-5", "12", "", "", "", QDate(2027, 3, 1), "-5" };
        // The last field, "-5", equals the stock in the form, so the stock counts as untouched. It
        // is neither checked nor written, and an expiry or price can be corrected on a batch below
        // zero.
        const FormRow expiryFix = readBatchSheet(below, "General");
        QVERIFY(expiryFix.ok());
        QVERIFY(!expiryFix.row->contains("batch_stock"));
        QCOMPARE(expiryFix.row->value("purchase_price"), QJsonValue(12));
        BatchSheetInput counted = below;
        // A changed stock is written, and it is checked like any other: 4 passes, while -3 is
        // refused even though the batch already stood lower, at -5.
        counted.stock = "4";
        QCOMPARE(readBatchSheet(counted, "General").row->value("batch_stock"), QJsonValue(4));
        counted.stock = "-3";
        QCOMPARE(readBatchSheet(counted, "General").error, QString("Current Stock cannot be negative"));
    }

    // The item holds the sum of its batches after every batch write.
    void batchWritesSettleTheItem()
    {
        test::InventoryTestBackend db;
        // The item's 8 equals 5 + 3, so no stock lies outside the batches and no "OPENING" batch
        // is needed.
        const StockedItem tea = addItem(db, 8, { 5, 3 });
        const Record row = *readNewBatch({ "B3", "", "7", "", std::nullopt }, db.companyId(), tea.id).row;
        test::await(addItemBatch(AppGlobals::session(), tea.id, row));
        // 5 + 3 + 7 = 15.
        QCOMPARE(db.number("items", tea.id, "current_stock"), 15.0);

        // Stock held outside batches becomes the "OPENING" batch first.
        const StockedItem salt = addItem(db, 10);
        // The item holds 10 without a batch. Had the new 7 simply become the sum of the batches,
        // those 10 would be lost; moved into "OPENING" first, they give 10 + 7 = 17.
        test::await(addItemBatch(AppGlobals::session(), salt.id,
            *readNewBatch({ "N1", "", "7", "", std::nullopt }, db.companyId(), salt.id).row));
        QCOMPARE(batchStocks(db, salt.id), QStringList({ "N1=7", "OPENING=10" }));
        QCOMPARE(db.number("items", salt.id, "current_stock"), 17.0);
        // Searching by number alone is enough, since salt is the only item so far that had stock
        // outside its batches.
        const Records opening = db.rows(db.client()->from("batches").select().eq("batch_no", "OPENING"));
        // The opening batch takes its cost from the item's purchase price, the 40 set by addItem.
        QCOMPARE(opening.first().value("purchase_price").toDouble(), 40.0);
        QVERIFY(opening.first().value("expiry_date").isNull());

        const StockedItem sugar = addItem(db, 8, { 5, 3 });
        // B1 goes from 5 to 2, so the item holds 2 + 3 = 5. The next save puts B1 at 12.5, which
        // gives 15.5.
        test::await(saveItemBatch(AppGlobals::session(), sugar.id, sugar.batchIds[0], sheetChanges("2")));
        QCOMPARE(db.number("items", sugar.id, "current_stock"), 5.0);
        test::await(saveItemBatch(AppGlobals::session(), sugar.id, sugar.batchIds[0], sheetChanges("12.5")));
        QCOMPARE(db.number("batches", sugar.batchIds[0], "batch_stock"), 12.5);
        QCOMPARE(db.number("items", sugar.id, "current_stock"), 15.5);
        // Removes B2 with its 3, so the item is left with the 12.5 of B1.
        test::await(deleteItemBatch(AppGlobals::session(), sugar.id, sugar.batchIds[1]));
        QCOMPARE(db.number("items", sugar.id, "current_stock"), 12.5);

        const Records newestFirst = test::await(fetchItemBatches(salt.id));
        // "N1" was written after "OPENING", so it comes first.
        QCOMPARE(newestFirst.first().value("batch_no").toString(), QString("N1"));
    }

    void batchUsedOnABillIsNotDeleted()
    {
        test::InventoryTestBackend db;
        const StockedItem tea = addItem(db, 8, { 5, 3 });
        const QString billId = db.insert("sale_bills",
            { { "company_id", db.companyId() }, { "bill_number", "INV-1" }, { "total_amount", 10 } });
        // The line names the item and its first batch. The reference to the batch is what must
        // stop the delete.
        db.insert("sale_bill_items",
            { { "sale_bill_id", billId }, { "item_id", tea.id }, { "batch_id", tea.batchIds[0] },
                { "quantity", 1 } });
        try {
            // Unlike the bulk price edit, deleteItemBatch reports a refusal by throwing. If it
            // returned, QFAIL would end the test.
            test::await(deleteItemBatch(AppGlobals::session(), tea.id, tea.batchIds[0]));
            QFAIL("the delete was not refused");
        } catch (const backend::BackendError &error) {
            // isStillReferenced tells this refusal apart from other backend errors, so a screen
            // can give it a message of its own.
            QVERIFY(isStillReferenced(error));
        }
        // The refused delete changed neither the batch nor the item's total of 5 + 3.
        QCOMPARE(batchStocks(db, tea.id), QStringList({ "B1=5", "B2=3" }));
        QCOMPARE(db.number("items", tea.id, "current_stock"), 8.0);
    }

    // A failure at each write of each operation leaves the item and its
    // batches as they were.
    void aFailedWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("add batch") << "add";
        QTest::newRow("add batch with opening") << "add-opening";
        QTest::newRow("edit batch") << "edit";
        QTest::newRow("delete batch") << "delete";
        QTest::newRow("save master") << "master";
    }
    void aFailedWriteChangesNothing()
    {
        QFETCH(QString, operation);
        test::InventoryTestBackend db;
        // "add-opening" starts with stock and no batches, which brings in the write of the
        // "OPENING" batch. The other cases start at 9 against batches holding 8, so a total
        // recomputed from the batches would show as a change, even if the batches themselves
        // stayed the same.
        const StockedItem item = operation == "add-opening" ? addItem(db, 10) : addItem(db, 9, { 5, 3 });
        // One call of the chosen operation. The lambda's return type is deduced, so every return
        // must agree: `, void()` throws away the result of the calls that give one, and the delete
        // is returned as it is.
        const auto run = [&] {
            if (operation.startsWith("add"))
                return test::await(addItemBatch(AppGlobals::session(), item.id,
                           *readNewBatch({ "N", "", "7", "", std::nullopt }, db.companyId(), item.id).row)),
                       void();
            if (operation == "edit")
                return test::await(saveItemBatch(
                           AppGlobals::session(), item.id, item.batchIds[0], sheetChanges("2"))),
                       void();
            if (operation == "delete")
                return test::await(deleteItemBatch(AppGlobals::session(), item.id, item.batchIds[0]));
            test::await(saveItemMaster(AppGlobals::session(), item.id,
                *readMasterDetails({ "Green Tea", "70", "", "5", true, "", "" }, "General").row));
        };
        // Taken before any failure is set up; each round below is compared with these.
        const Record itemBefore = db.row("items", item.id);
        const QStringList batchesBefore = batchStocks(db, item.id);

        int writes = 0;
        Spied spied(db);
        // Fails the first write, then the second, and so on until a run passes because it has
        // fewer than `n` writes. With three writes, rounds 1 to 3 fail, round 4 succeeds and
        // `writes` becomes 3. Each failed round must leave the start state, or the next would test
        // something else.
        for (int n = 1;; ++n) {
            spied.spy->clear();
            spied.failWrite(n);
            bool failed = false;
            try {
                run();
            } catch (const backend::BackendError &error) {
                // Makes sure the failure is the one the spy threw and not an error of the
                // operation itself.
                QCOMPARE(error.message(), QString("disk full"));
                failed = true;
            }
            if (!failed) {
                writes = n - 1;
                break;
            }
            // Compares every column of the item, not just its stock.
            QCOMPARE(db.row("items", item.id), itemBefore);
            QCOMPARE(batchStocks(db, item.id), batchesBefore);
        }
        // With a single write, leaving nothing half done would take no transaction, so the test
        // would prove little. Two or more show that there was a partial state to undo.
        QVERIFY2(writes >= 2, qPrintable(QString("only %1 writes").arg(writes)));
    }

    void masterSaveReturnsTheRow()
    {
        test::InventoryTestBackend db;
        const StockedItem tea = addItem(db, 8, { 5, 3 });
        // The master form has no field for these two columns, so a save must not blank them.
        db.update("items", tea.id, { { "category", "Leaf" }, { "default_mrp", 90 } });
        // The save returns the item's stored row, so a caller need not read it again.
        const Record stored = test::await(saveItemMaster(AppGlobals::session(), tea.id,
            *readMasterDetails({ "Green Tea", "70", "0902", "5", true, "", "" }, "General").row));
        QCOMPARE(stored.value("name").toString(), QString("Green Tea"));
        const Record row = db.row("items", tea.id);
        QCOMPARE(row.value("sale_price").toDouble(), 70.0);
        QCOMPARE(row.value("category").toString(), QString("Leaf")); // untouched
        QCOMPARE(row.value("default_mrp").toDouble(), 90.0);
        // A master save does not touch the stock; it is still the 8 of the two batches.
        QCOMPARE(row.value("current_stock").toDouble(), 8.0);
        try {
            // An id that matches no row must come back as an error. Without it, a user editing a
            // product deleted elsewhere would be told the save had worked.
            test::await(saveItemMaster(AppGlobals::session(), "no-such-item",
                *readMasterDetails({ "X", "", "", "", false, "", "" }, "General").row));
            QFAIL("a save that wrote no row counted as success");
        } catch (const backend::BackendError &error) {
            QCOMPARE(error.message(), QString("The item no longer exists."));
        }
    }

    void exportRowsAndChoices()
    {
        // The rows cover what the export has to cope with: all columns filled, a missing category,
        // an empty one, one that is "-", and an item with no stock value at all.
        const Records items {
            { { "name", "Shirt" }, { "category", "Tops" }, { "sku", "S-1" }, { "size", "M" },
                { "current_stock", 5 }, { "purchase_price", 300 }, { "sale_price", 450 },
                { "hsn_code", "6205" }, { "gst_rate", 5 } },
            { { "name", "Cap" }, { "current_stock", 5.5 }, { "sale_price", 99.5 } },
            { { "name", "Belt" }, { "category", "" }, { "current_stock", 6 } },
            { { "name", "Sock" }, { "category", "-" }, { "current_stock", 0 } },
            { { "name", "Tie" }, { "category", "Tops" } },
        };
        // Columns 2 and 3 depend on the business category: SKU and size for clothing, batch and
        // expiry otherwise.
        QCOMPARE(exportHeaders("Clothing")[2], QString("SKU"));
        QCOMPARE(exportHeaders("Clothing")[3], QString("Size"));
        QCOMPARE(exportHeaders("General")[2], QString("Batch"));
        QCOMPARE(exportHeaders("General")[3], QString("Expiry (MM/YY)"));
        const QList<QStringList> clothing = exportRows(items, "Clothing");
        QCOMPARE(
            clothing[0], QStringList({ "Shirt", "Tops", "S-1", "M", "5", "₹300", "₹450", "6205", "5%" }));
        // A missing text prints as "-", but a missing price as "₹0" and a missing rate as "0%".
        QCOMPARE(clothing[1], QStringList({ "Cap", "-", "-", "-", "5.5", "₹0", "₹99.5", "-", "0%" }));
        // The shirt has a SKU and a size, but under "General" these positions belong to batch and
        // expiry, which it lacks.
        QCOMPARE(exportRows(items, "General")[0].mid(2, 2), QStringList({ "-", "-" }));

        QStringList low;
        for (const Record &item : lowStockItems(items))
            low.append(item.value("name").toString());
        // Low stock means 5 or less: Shirt with exactly 5 is in, Cap with 5.5 and Belt with 6 are
        // out. Tie has no stock value and counts as 0.
        QCOMPARE(low, QStringList({ "Shirt", "Sock", "Tie" }));
        // "Tops" is used twice but listed once. "Uncategorized" stands for an item without a
        // category column value, the Cap.
        QCOMPARE(exportCategories(items), QStringList({ "Tops", "Uncategorized" }));
        // Only the Cap. An empty category and "-" do not count as uncategorized, and they offer no
        // choice of their own either.
        QCOMPARE(itemsOfCategory(items, "Uncategorized").size(), 1);
        QCOMPARE(categoryTitle("Tops"), QString("Tops Inventory Report"));
        QVERIFY(exportCategories(Records { Record { { "category", "" } } }).isEmpty());
    }

    // The range runs from the first day's midnight through the whole last
    // day, its last half second included.
    void exportDateRangeCoversTheLastDay()
    {
        // Builds an item from a local time but stores `created_at` in UTC. The range is given in
        // local days, so the test holds in whatever time zone it runs. The local text doubles as
        // the name, which makes the kept list readable.
        const auto at = [](const QString &local) {
            return Record { { "name", local },
                { "created_at",
                    QDateTime::fromString(local, Qt::ISODateWithMs).toUTC().toString(Qt::ISODateWithMs) } };
        };
        // One item just before the range, one at its first instant, one in its last half second,
        // one just after it, and one without a creation time.
        const Records items { at("2025-12-31T23:59:59.999"), at("2026-01-01T00:00:00.000"),
            at("2026-01-31T23:59:59.500"), at("2026-02-01T00:00:00.000"), Record { { "name", "none" } } };
        QStringList kept;
        for (const Record &item : itemsCreatedBetween(items, QDate(2026, 1, 1), QDate(2026, 1, 31)))
            kept.append(item.value("name").toString());
        // The half second shows that the range does not stop at 23:59:59. The item without a
        // creation time is left out.
        QCOMPARE(kept, QStringList({ "2026-01-01T00:00:00.000", "2026-01-31T23:59:59.500" }));
        QCOMPARE(dateRangeTitle(QDate(2026, 1, 1), QDate(2026, 1, 31)),
            QString("Inventory Report (2026-01-01 to 2026-01-31)"));
    }
    // The screen: 8 selected, "12" as the price, the preview, the message,
    // and the list out of selection mode.
    void bulkPriceThroughTheScreen()
    {
        // The order of these locals matters: the screen is destroyed first, then the window, and
        // the backend they read from last.
        test::InventoryTestBackend db;
        test::TestWindow window;
        for (int i = 1; i <= 8; ++i)
            addItem(db, 1, {}, QString("Item %1").arg(i));
        auto screen = openEditedList();
        selectAll(*screen);
        // isHidden looks at the widget's own flag. The screen is not shown here, so isVisible
        // would be false either way.
        QVERIFY(!screen->findChild<QWidget *>("bulkActionBar")->isHidden());
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);

        QString preview;
        // The dialogs' answers are set up first, because bulkSet ends only after both dialogs are
        // closed.
        answerBulkDialogs(window, "12", &preview);
        test::await(screen->bulkSet(BulkSetterKind::SalePrice));
        // Six product lines and the line for the other 2.
        QCOMPARE(preview.split('\n').size(), 7);
        QVERIFY(preview.startsWith("• Item 1: ₹55 -> ₹12.0"));
        QVERIFY(preview.endsWith("...and 2 more items"));
        QCOMPARE(lastNote(notes), QString("Sale price updated to ₹12.0 for all selected products."));
        for (const Record &row : db.rows("items"))
            QCOMPARE(row.value("sale_price"), QJsonValue(12));
        // A successful edit leaves selection mode by itself, so the next selectAll starts with
        // nothing selected.
        QVERIFY(!screen->model().selectionMode());

        // A refused number says so and writes nothing; the selection stays.
        selectAll(*screen);
        // No preview is awaited: "1e3" is refused once the first dialog is confirmed.
        answerBulkDialogs(window, "1e3");
        test::await(screen->bulkSet(BulkSetterKind::Gst));
        QCOMPARE(lastNote(notes), QString("GST must be a number"));
        QCOMPARE(screen->model().selection().size(), 8);
        // addItem sets no GST rate, so a null in each row means nothing was written.
        for (const Record &row : db.rows("items"))
            QVERIFY(row.value("gst_rate").isNull());
    }

    void bulkFailureKeepsTheSelection()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        for (int i = 1; i <= 5; ++i)
            addItem(db, 1, {}, QString("Item %1").arg(i));
        auto screen = openEditedList();
        selectAll(*screen);
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);
        // Placed after the list has loaded and the rows are selected, so the spy only stands in
        // front of the bulk edit.
        Spied spied(db);
        auto updates = std::make_shared<int>(0);
        spied.spy->state().before = [updates](const backend::QuerySpec &spec) {
            // The first update throws, so the edit fails after the user has confirmed both
            // dialogs.
            if (spec.operation == backend::Operation::Update && ++*updates == 1)
                throw backend::BackendError("disk full");
        };
        QString preview;
        answerBulkDialogs(window, "7", &preview);
        test::await(screen->bulkSet(BulkSetterKind::Gst));
        // The user is told once, not once for each product.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(lastNote(notes), QString("Error: disk full"));
        int changed = 0;
        for (const Record &row : db.rows("items"))
            changed += row.value("gst_rate") == QJsonValue(7);
        QCOMPARE(changed, 0); // one transaction: none changed

        QVERIFY(screen->model().selectionMode());
        // All five stay selected, so the user can try again without picking them anew.
        QCOMPARE(screen->model().selection().size(), 5);
    }

    void bulkDeleteThroughTheScreen()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        QStringList ids;
        for (int i = 1; i <= 5; ++i)
            ids.append(addItem(db, 1, {}, QString("Item %1").arg(i)).id);
        const QString billId = db.insert("sale_bills",
            { { "company_id", db.companyId() }, { "bill_number", "INV-1" }, { "total_amount", 10 } });
        // The id of the line is kept so that it can be removed later, which frees the third
        // product.
        const QString lineId = db.insert(
            "sale_bill_items", { { "sale_bill_id", billId }, { "item_id", ids[2] }, { "quantity", 1 } });
        auto screen = openEditedList();
        selectAll(*screen);
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);
        // Waits for the confirmation and checks its wording before agreeing. The count is fixed at
        // 5, so this suits only the first delete.
        const auto confirm = [&window] {
            whenOpen(window, "confirmDialog", [](QWidget *dialog) {
                QCOMPARE(dialog->findChild<QLabel *>("confirmText")->text(),
                    QString("Permanently delete 5 selected products? This cannot be undone."));
                click(dialog, "confirmActionButton");
            });
        };
        confirm();
        test::await(screen->bulkDelete());
        // One kept product gives the singular sentence with its name.
        QCOMPARE(lastNote(notes), QString("1 product is used in bills and was not deleted: Item 3"));
        QCOMPARE(db.rows("items").size(), 1);
        // A delete that kept a product still ends selection mode, unlike a failed edit, which
        // leaves the selection in place.
        QVERIFY(!screen->model().selectionMode());

        // With the line gone, no bill names Item 3 any more, and the same delete now removes it.
        test::await(backend::backend().from("sale_bill_items").remove().eq("id", lineId).execute());
        selectAll(*screen);
        // The text is not compared this time, because fewer than five products are left.
        whenOpen(window, "confirmDialog", [](QWidget *dialog) { click(dialog, "confirmActionButton"); });
        test::await(screen->bulkDelete());
        QCOMPARE(lastNote(notes), QString("Selected products deleted."));
        QVERIFY(db.rows("items").isEmpty());
    }

    void actionBarFollowsPermissions_data()
    {
        // The permissions of the inventory section as stored for a staff member; a right that is
        // left out counts as not given.
        QTest::addColumn<QJsonObject>("inventory");
        QTest::addColumn<bool>("edits");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("edit and delete")
            << QJsonObject { { "edit", true }, { "delete", true } } << true << true;
        QTest::newRow("no edit") << QJsonObject { { "view", true }, { "delete", true } } << false << true;
        QTest::newRow("no delete") << QJsonObject { { "view", true }, { "edit", true } } << true << false;
    }
    void actionBarFollowsPermissions()
    {
        QFETCH(QJsonObject, inventory);
        QFETCH(bool, edits);
        QFETCH(bool, deletes);
        test::InventoryTestBackend db;
        test::TestWindow window;
        // Set before the screen is built, so that it starts with the staff member's rights.
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions = QJsonObject { { "inventory", inventory } };
        addItem(db, 1);
        auto screen = openEditedList();
        selectAll(*screen);
        // The three edit buttons follow the edit right together, and the delete button follows its
        // own right, whatever the other one is.
        for (const char *name : { "bulkSetPriceButton", "bulkSetCategoryButton", "bulkMoreButton" })
            QCOMPARE(!screen->findChild<QPushButton *>(name)->isHidden(), edits);
        QCOMPARE(!screen->findChild<QPushButton *>("bulkDeleteButton")->isHidden(), deletes);
        // These are globals, so they are cleared for the tests that follow, which act without a
        // staff member.
        AppGlobals::clearStaff();
    }

    // Each export choice, read back from the shared document.
    void exportChoicesThroughTheScreen()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        auto share = std::make_shared<platform::RecordingShareService>();
        // The screen shares through this instance, so each exported PDF can be read back here.
        platform::ShareService::setInstance(share);
        // The stocks are chosen around the limit of 5 for low stock and add up to 16.5: 5 + 0 + 6
        // + 5.5.
        const QString five = addItem(db, 5, {}, "Five").id;
        addItem(db, 0, {}, "Zero");
        addItem(db, 6, {}, "Six");
        const QString fractional = addItem(db, 5.5, {}, "Fractional").id;
        db.update("items", five, { { "category", "Leaf" } });
        // The company as the program stores it: its name in one column.
        db.update("companies", db.companyId(), { { "name", QJsonValue::Null } });
        // Half a second before the end of 31 January in local time, stored in UTC, to test the
        // last day of the range through the screen.
        db.update("items", fractional,
            { { "created_at",
                QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 500))
                    .toUTC()
                    .toString(Qt::ISODateWithMs) } });
        auto screen = openEditedList();
        screen->runSearch("Six"); // the export still covers the whole list
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);
        // Reads the latest shared document, so an export must have been made before this is
        // called.
        const auto lastPdf
            = [&share] { return pdfreader::squeezed(pdfreader::text(share->documents().last().bytes)); };

        test::await(screen->exportAll());
        QString text = lastPdf();
        QVERIFY(text.contains("All Inventory Report"));
        for (const QString &header : exportHeaders("General"))
            QVERIFY2(text.contains(header), qPrintable(header));
        for (const char *name : { "Five", "Zero", "Six", "Fractional" })
            QVERIFY2(text.contains(name), name);
        // The company above, the Stock column's sum below.
        QVERIFY2(text.contains("Test Traders"), qPrintable(text));
        QVERIFY2(text.contains("TOTAL STOCK (4 PRODUCTS): 16.5"), qPrintable(text));

        // Five and Zero are at or below 5, so the total is 5 + 0 = 5. Six and Fractional lie above
        // it.
        test::await(screen->exportLowStock());
        text = lastPdf();
        QVERIFY(text.contains("Low Stock Report"));
        QVERIFY(text.contains("Five") && text.contains("Zero"));
        QVERIFY(!text.contains("Six") && !text.contains("Fractional"));
        QVERIFY2(text.contains("TOTAL STOCK (2 PRODUCTS): 5"), qPrintable(text));

        whenOpen(window, "exportCategoryDialog", [](QWidget *dialog) {
            auto *list = dialog->findChild<QListView *>("exportCategoryList");
            QCOMPARE(list->model()->rowCount(), 2); // "Leaf" and "Uncategorized"
            const QModelIndex leaf
                = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "Leaf").value(0);
            // Emits the list's signal directly in place of a mouse click on the row.
            Q_EMIT list->clicked(leaf);
        });
        test::await(screen->showCategoryPickerForExport());
        QVERIFY(lastPdf().contains("Leaf Inventory Report"));
        QVERIFY(!lastPdf().contains("Zero"));

        // Counted before the two date exports: the first adds one document, the empty range adds
        // none, so the end count is one higher.
        const int documents = int(share->documents().size());
        test::await(screen->exportDateRange(QDate(2026, 1, 1), QDate(2026, 1, 31)));
        text = lastPdf();
        QVERIFY(text.contains("Inventory Report (2026-01-01 to 2026-01-31)"));
        QVERIFY(text.contains("Fractional") && !text.contains("Five"));
        test::await(screen->exportDateRange(QDate(2020, 1, 1), QDate(2020, 1, 2)));
        // An empty range gives a message instead of a PDF without rows.
        QCOMPARE(lastNote(notes), kNoItemsInRange);
        QCOMPARE(int(share->documents().size()), documents + 1);

        // Changed while the screen is open. The next export uses the new category, so the columns
        // are chosen at export time.
        AppGlobals::currentBusinessCategory = QStringLiteral("Clothing");
        test::await(screen->exportAll());
        text = lastPdf();
        QVERIFY(text.contains("SKU") && text.contains("Size") && !text.contains("Expiry"));
    }

    void exportWithNothingToExport()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        auto share = std::make_shared<platform::RecordingShareService>();
        platform::ShareService::setInstance(share);
        // Neither "-" nor an empty text is offered as a category, and 6 and 9 are both above the
        // low stock limit, so both exports have nothing to work on.
        db.update("items", addItem(db, 6, {}, "Six").id, { { "category", "-" } });
        db.update("items", addItem(db, 9, {}, "Blank").id, { { "category", "" } });
        auto screen = openEditedList();
        QSignalSpy notes(screen.get(), &ProductsListScreen::notified);
        test::await(screen->exportLowStock());
        QCOMPARE(lastNote(notes), kNoLowStock);
        test::await(screen->showCategoryPickerForExport());
        QCOMPARE(lastNote(notes), kNoCategories);
        QVERIFY(share->documents().isEmpty());
    }

    void addBatchScreenSaves()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        // The 10 are held outside batches, so the save below must also create the "OPENING" batch.
        const StockedItem tea = addItem(db, 10);
        auto *screen = new AddBatchScreen(tea.id, "Tea");
        // The task ends when the screen closes and gives the value it closed with. It is kept so
        // that the test can await it after the save.
        QCoro::Task<QVariant> closing = window.navigator().push(screen);
        QCOMPARE(screen->findChild<QLabel *>("screenTitle")->text(), QString("Batch for Tea"));
        QSignalSpy notes(screen, &AddBatchScreen::notified);
        typeInto(screen, "batchNumberField", "   ");
        typeInto(screen, "batchStockField", "7");
        test::await(screen->saveBatch());
        QCOMPARE(lastNote(notes), QString("Batch Number is required"));
        typeInto(screen, "batchNumberField", " B-7 ");
        // Two decimal points do not make a number. The batch number is valid by now, so the
        // message comes from the stock.
        typeInto(screen, "batchStockField", "12.5.1");
        test::await(screen->saveBatch());
        QCOMPARE(lastNote(notes), QString("Batch Stock must be a number"));
        // Neither refused save wrote a batch, not even an opening one.
        QVERIFY(db.rows("batches").isEmpty());

        typeInto(screen, "batchStockField", "7");
        test::await(screen->saveBatch());
        // The screen closes itself with `true` after a successful save.
        QCOMPARE(test::await(std::move(closing)), QVariant(true));
        // The number was trimmed from " B-7 ", and the item's 10 moved into a batch, which gives
        // 17 in all.
        QCOMPARE(batchStocks(db, tea.id), QStringList({ "B-7=7", "OPENING=10" }));
        QCOMPARE(db.number("items", tea.id, "current_stock"), 17.0);

        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        // The right to edit alone does not open this screen.
        AppGlobals::activeStaffPermissions
            = QJsonObject { { "inventory", QJsonObject { { "edit", true } } } };
        AddBatchScreen denied(tea.id, "Tea");
        QCOMPARE(denied.findChild<QLabel *>("screenTitle")->text(), QString("Access Denied"));
        // The refused screen has no save button at all, not merely a disabled one.
        QVERIFY(!denied.findChild<QPushButton *>("saveBatchButton"));
        AppGlobals::clearStaff();
    }

    // Batches as a table, newest first; the ones holding nothing only when asked.
    void productDetailsHideEmptyBatches()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        const StockedItem tea = addItem(db, 8, { 5, 0, 3 });
        auto *screen = new EditItemScreen(db.row("items", tea.id));
        QCoro::Task<QVariant> closing = window.navigator().push(screen);
        // Attached right after the push and before the event loop runs again, so the end of the
        // first batch read is not missed.
        QSignalSpy loaded(screen, &EditItemScreen::batchesLoaded);
        QVERIFY(loaded.wait(test::kWorkDeadlineMs));
        auto *table = screen->findChild<QTableView *>("batchTable");
        auto *showEmpty = screen->findChild<QCheckBox *>("showEmptyBatches");
        QVERIFY(table && showEmpty);
        // Column 0 is the batch number and column 2 the stock. The table's own order is kept,
        // since the order is part of the check.
        const auto numbers = [table] {
            QStringList out;
            for (int r = 0; r < table->model()->rowCount(); ++r)
                out << table->model()->index(r, 0).data().toString() + "="
                        + table->model()->index(r, 2).data().toString();
            return out;
        };
        QCOMPARE(numbers(), QStringList({ "B3=3", "B1=5" }));
        // The window is not shown in this test, so the check asks whether the box would be visible
        // if the screen were.
        QVERIFY(showEmpty->isVisibleTo(screen));
        showEmpty->setChecked(true);
        QCOMPARE(numbers(), QStringList({ "B3=3", "B2=0", "B1=5" }));
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QString("Batch No."));
        // Closing the screen ends the pushed task. Awaiting it lets that finish before the window
        // and the backend go.
        Navigator::instance().pop(screen);
        test::await(std::move(closing));
    }

    // The last batch deleted: the pill reads the item again, "OUT OF STOCK"
    // in red, and stays as high as its text however much room the page leaves.
    void productDetailsAfterTheLastBatch()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        const StockedItem syrup = addItem(db, 6, { 6 });
        auto *screen = new EditItemScreen(db.row("items", syrup.id));
        QCoro::Task<QVariant> closing = window.navigator().push(screen);
        // The window is really shown because the height of the pill is checked below, and sizes
        // are settled only by a live layout.
        screen->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen->window(), test::kWorkDeadlineMs));
        test::await(screen->fetchBatches());
        auto *pill = screen->findChild<QLabel *>("stockPill");
        QCOMPARE(pill->text(), QString("6 In Stock"));

        whenOpen(window, "batchEditSheet", [&window](QWidget *sheet) {
            // Set up before the delete button is pressed, since that press opens the confirmation.
            whenOpen(window, "confirmDialog", [](QWidget *dialog) { click(dialog, "confirmActionButton"); });
            click(sheet, "deleteBatchButton");
        });
        test::await(screen->editBatchSheet(db.row("batches", syrup.batchIds[0])));
        // With no batch left, the sum is 0, and the item must follow it down instead of keeping
        // its 6.
        QCOMPARE(db.number("items", syrup.id, "current_stock"), 0.0);
        QCOMPARE(pill->text(), QString("OUT OF STOCK"));
        QCOMPARE(pill->property("low"), QVariant(true));
        // Applies any layout work still pending after the text changed, so the sizes below belong
        // to "OUT OF STOCK".
        screen->layout()->activate();
        // The pill must not stretch into the room the empty batch table leaves.
        QCOMPARE(pill->height(), pill->sizeHint().height());
        QVERIFY(pill->width() <= pill->sizeHint().width());
        Navigator::instance().pop(screen);
        test::await(std::move(closing));
    }

    void editItemScreenSavesMasterAndBatches()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        const StockedItem tea = addItem(db, 8, { 5, 3 });
        auto *screen = new EditItemScreen(db.row("items", tea.id));
        QCoro::Task<QVariant> closing = window.navigator().push(screen);
        QSignalSpy loaded(screen, &EditItemScreen::batchesLoaded);
        QVERIFY(loaded.wait(test::kWorkDeadlineMs));
        QCOMPARE(screen->batches().size(), 2);
        QCOMPARE(screen->batches().first().value("batch_no").toString(), QString("B2")); // newest first
        QCOMPARE(screen->findChild<QLabel *>("stockPill")->text(), QString("8 In Stock"));
        QSignalSpy notes(screen, &EditItemScreen::notified);

        // One batch from 5 to 2: the item holds 5.
        whenOpen(window, "batchEditSheet", [](QWidget *sheet) {
            typeInto(sheet, "batchStockField", "2");
            click(sheet, "saveBatchButton");
        });
        // The sheet gets the batch as it is stored now. The call returns once the sheet has closed
        // and the screen has read the item again.
        test::await(screen->editBatchSheet(db.row("batches", tea.batchIds[0])));
        QCOMPARE(lastNote(notes), QString("Batch Updated!"));
        QCOMPARE(db.number("items", tea.id, "current_stock"), 5.0);
        QCOMPARE(screen->findChild<QLabel *>("stockPill")->text(), QString("5 In Stock")); // read again

        // A batch on a bill is not deleted.
        const QString billId = db.insert("sale_bills",
            { { "company_id", db.companyId() }, { "bill_number", "INV-1" }, { "total_amount", 10 } });
        db.insert("sale_bill_items",
            { { "sale_bill_id", billId }, { "item_id", tea.id }, { "batch_id", tea.batchIds[1] },
                { "quantity", 1 } });
        QString refusal;
        whenOpen(window, "batchEditSheet", [&window, &refusal](QWidget *sheet) {
            // The refusal comes as a message from the sheet, not from the screen, so the test
            // needs the sheet's own type to connect to its signal.
            auto *batchSheet = qobject_cast<inventory::BatchEditSheet *>(sheet);
            QObject::connect(batchSheet, &inventory::BatchEditSheet::notified, batchSheet,
                [&window, &refusal](const QString &text) {
                    refusal = text;
                    // The sheet stays open after a refusal. Without closing it here, the awaited
                    // editBatchSheet would never return.
                    window.navigator().closeTopmost();
                });
            whenOpen(window, "confirmDialog", [](QWidget *dialog) { click(dialog, "confirmActionButton"); });
            click(sheet, "deleteBatchButton");
        });
        test::await(screen->editBatchSheet(db.row("batches", tea.batchIds[1])));
        QCOMPARE(refusal,
            QString("Cannot delete batch: It is linked to existing purchase bills or invoices. Please delete "
                    "them first."));
        // B1 keeps the 2 from the earlier edit, and B2 is still there.
        QCOMPARE(batchStocks(db, tea.id), QStringList({ "B1=2", "B2=3" }));

        // Master details: a refused GST writes nothing; then a save closes.
        typeInto(screen, "gstField", "101");
        test::await(screen->saveMasterItem());
        QCOMPARE(lastNote(notes), QString("GST Rate cannot be above 100"));
        QVERIFY(db.row("items", tea.id).value("gst_rate").isNull());
        typeInto(screen, "nameField", " Green Tea ");
        typeInto(screen, "gstField", "12");
        // The second entry of the tax box is the one stored as `tax_included` true.
        screen->findChild<QComboBox *>("taxTypeBox")->setCurrentIndex(1);
        test::await(screen->saveMasterItem());
        QCOMPARE(lastNote(notes), QString("Product Updated Successfully!"));
        // A successful master save closes the screen with `true`; the refused one before it left
        // the screen open.
        QCOMPARE(test::await(std::move(closing)), QVariant(true));
        const Record row = db.row("items", tea.id);
        QCOMPARE(row.value("name").toString(), QString("Green Tea"));
        QCOMPARE(row.value("gst_rate"), QJsonValue(12));
        QCOMPARE(row.value("tax_included"), QJsonValue(true));
        // The stock is still 2 + 3. The master save did not write back the 8 the screen was opened
        // with.
        QCOMPARE(row.value("current_stock").toDouble(), 5.0);
    }

    // A master save writes back what it did not change: a unit the list does
    // not offer, and the HSN code under the column the item keeps it in.
    void masterSaveKeepsWhatItDidNotChange()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        // Weight and unit are kept only for food categories, so the unit needs one of these to be
        // shown and saved.
        AppGlobals::currentBusinessCategory = QStringLiteral("Food Store");
        const QString paneer = db.insert("items",
            { { "company_id", db.companyId() }, { "name", "Paneer" }, { "weight", 2 }, { "unit", "dozen" },
                { "hsn_code", "0406" } });
        auto *screen = new EditItemScreen(db.row("items", paneer));
        QCoro::Task<QVariant> closing = window.navigator().push(screen);
        // The box has to take up the stored unit although it is not among its choices; otherwise
        // the save would replace "dozen" with another unit.
        QCOMPARE(screen->findChild<QComboBox *>("unitBox")->currentText(), QString("dozen"));
        QCOMPARE(screen->findChild<QLineEdit *>("nameField")->maxLength(), 150); // the backend's length
        // Only the name is changed. The unit and the HSN code must come through the save as they
        // were.
        typeInto(screen, "nameField", "Malai Paneer");
        test::await(screen->saveMasterItem());
        QCOMPARE(test::await(std::move(closing)), QVariant(true));
        const Record row = db.row("items", paneer);
        QCOMPARE(row.value("name").toString(), QString("Malai Paneer"));
        QCOMPARE(row.value("unit").toString(), QString("dozen"));
        QCOMPARE(row.value("hsn_code").toString(), QString("0406"));

        // No code stored: the field starts empty and the save stores none, never "-".
        const QString salt = db.insert("items",
            { { "company_id", db.companyId() }, { "name", "Salt" }, { "weight", 1 }, { "unit", "kg" } });
        auto *plain = new EditItemScreen(db.row("items", salt));
        QCoro::Task<QVariant> plainClosing = window.navigator().push(plain);
        // The "-" used in the export for a missing value must not appear here, or the save would
        // store it as a code.
        QCOMPARE(plain->findChild<QLineEdit *>("hsnField")->text(), QString());
        test::await(plain->saveMasterItem());
        QCOMPARE(test::await(std::move(plainClosing)), QVariant(true));
        QCOMPARE(db.row("items", salt).value("hsn_code").toString(), QString());

        // An older row keeps its code under "hsn": shown, and written back there.
        EditItemScreen older(Record { { "id", "x" }, { "name", "Ghee" }, { "hsn", "0405" } });
        QCOMPARE(older.findChild<QLineEdit *>("hsnField")->text(), QString("0405"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !older.isLoading(), test::kWorkDeadlineMs); // its batch read ends before it goes
        // The last field names the column the HSN code is written to. itemHsnColumn picks it from
        // the item's row, here "hsn".
        MasterInput input { "Ghee", "", "0405 ", "", false, "", "",
            records::itemHsnColumn({ { "hsn", "0405" } }) };
        const Record written = *readMasterDetails(input, "General").row;
        QCOMPARE(written.value("hsn"), QJsonValue("0405"));
        // Writing both columns would leave the item with two codes that could drift apart.
        QVERIFY(!written.contains("hsn_code"));
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
    }
};

// Provides main() with a QApplication, which the widgets need, and runs the test slots. The moc
// output is included below because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestItemEdits)
#include "test_item_edits.moc"
