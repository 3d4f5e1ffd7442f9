// The stock owner and the balance postings against the embedded backend:
// the faults once seen in saves and deletes, the move rules one by one, and
// the typed rows they read.
#include "backend/backend_client.h"
#include "backend/row_ids.h"
#include "core/opening_batch.h"
#include "core/party_postings.h"
#include "core/records/batch.h"
#include "core/records/item.h"
#include "core/records/party.h"
#include "core/stock_movements.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "features/sales/returns/sales_return_deleter.h"
#include "features/sales/returns/sales_return_saver.h"
#include "postings_env.h"
#include "support/owner_session.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::test;
using backend::Record;

namespace {

// Runs `step` inside one transaction and commits it; a throw rolls back.
QCoro::Task<void> inTransaction(std::function<QCoro::Task<void>(backend::Transaction &)> step)
{
    // The commit is reached only when `step` ends normally. An exception leaves past it and `tx`
    // is destroyed with the coroutine frame, so the rollback rests on never having committed.
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // `step` is a by-value parameter, so the std::function and the captures inside it live in this
    // frame until the commit. Some callers pass lambdas that are coroutines themselves, and these
    // read their captures through the lambda object even after a suspension.
    co_await step(*tx);
    co_await tx->commit();
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so a case
// starts from its own SalesFixture and no stock or balance carries over. The tests set up starting
// figures, run saves, deletes, moves or postings, and then read the rows back.
class TestStockMovements : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // Stock read as a double meets QCOMPARE's tolerant comparison of doubles, which is enough for
    // whole units. Where a decimal must be exact, the move tests compare the stored QJsonValue
    // instead.
    double stockOf(const QString &item) { return f->number("items", item, "current_stock"); }
    double batchOf(const QString &batch) { return f->number("batches", batch, "batch_stock"); }
    // Returned as the raw JSON value, not as a double: QJsonValue equality is exact and also fails
    // on a text or a null, while QCOMPARE on two doubles would accept 499.99999999999994 for 500.
    QJsonValue balanceOf(const QString &party) { return f->row("parties", party).value("balance"); }

private slots:
    void init() { f = std::make_unique<SalesFixture>(); }
    // init() builds the new fixture before it replaces the old one, so without this reset two
    // fixtures would be alive at the same time.
    void cleanup() { f.reset(); }

    void batchlessProductSoldAndInvoiceDeleted();
    void creditNoteOnBatchlessProduct();
    void saleFromAnEmptyBatchAndItsDelete();
    void saleBeforeTheFirstBatchDeletedAfterIt();
    void moveRules_data();
    void moveRules();
    void newBatchRules_data();
    void newBatchRules();
    void moveOfAMissingItemEndsTheTransaction();
    void postingsAreExactPaise();
    void postingToAMissingPartyFails();
    void recordsKeepTheirColumns();
};

// The moves, then the batches they emptied that no line names, as a
// document's save does around its lines.
QCoro::Task<void> movedAndTidied(backend::Transaction &tx, stock::StockMoves moves)
{
    // The moves report which batches they left empty, and those are the candidates for removal.
    // Both calls share `tx`, so a failure while tidying undoes the moves too. `moves` is held by
    // value so that it outlives each suspension.
    const QStringList emptied = co_await stock::applyStockMoves(tx, moves);
    co_await stock::removeUnnamedBatches(tx, emptied);
}

void TestStockMovements::batchlessProductSoldAndInvoiceDeleted()
{
    const QString customer = f->addCustomer("Rahul", 500);
    const QString soap = f->addItem("Soap", 496);
    // The line names no batch and the item has none, so its one unit comes off the item itself:
    // 496 - 1 = 495. The price has three decimals, and a percentage tax and a discount of 3.33
    // come on top, so the total needs rounding to become whole paise.
    SaleBillDraft draft = invoiceDraft(*f, customer, { invoiceLine(soap, {}, 1, 0, 123.457, 18) });
    draft.billTaxPercent = Decimal::fromInt(5);
    draft.discount = Money::fromPaise(333);
    const SaleSaveOutcome saved = awaitOrFail(SaleBillSaver::save(test::ownerIn(f->company), draft), "save");
    QCOMPARE(stockOf(soap), 495.0);
    // Only the direction is checked here, since the total comes from the saver's arithmetic. The
    // check after the delete is the exact one: it must take off the same paise that were added.
    QVERIFY(balanceOf(customer).toDouble() > 500);

    // The deleter gets the row as stored, read back by the id the save returned, so it starts from
    // what was written and not from the draft.
    awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", saved.saleId)), "delete");
    QCOMPARE(stockOf(soap), 496.0);
    QCOMPARE(balanceOf(customer), QJsonValue(500.0)); // exactly, not 499.99999999999994
}

void TestStockMovements::creditNoteOnBatchlessProduct()
{
    const QString customer = f->addCustomer("Rahul", 500);
    const QString bandage = f->addItem("Bandage", 99);
    // One unit at 10.1 comes back without a batch. Goods come in and the customer owes less, so
    // the stock goes 99 + 1 = 100 and the balance 500 - 10.1 = 489.9.
    const SalesReturnDraft draft = creditNoteDraft(customer,
        { SalesReturnLine::make(bandage, "Bandage", std::nullopt, "-", Decimal::fromStored(1),
            Decimal::fromStored(10.1), Decimal::fromStored(0)) });
    const QString noteId = awaitOrFail(SalesReturnSaver::save(draft, f->company), "save");
    QCOMPARE(stockOf(bandage), 100.0);
    QCOMPARE(balanceOf(customer), QJsonValue(489.9));

    // Deleting the note runs both figures the other way, so a sign wrong in either the saver or
    // the deleter shows here.
    awaitOrFail(SalesReturnDeleter::deleteReturn(f->row("sales_returns", noteId)), "delete");
    QCOMPARE(stockOf(bandage), 99.0);
    QCOMPARE(balanceOf(customer), QJsonValue(500.0));
}

void TestStockMovements::saleFromAnEmptyBatchAndItsDelete()
{
    const QString customer = f->addCustomer("Rahul", 0);
    // The item's 10 units equal the sum of the two batches added below, 10 + 0, which is the state
    // the stock rules keep for an item with batches.
    const QString syrup = f->addItem("Syrup", 10);
    const QString full = f->addBatch(syrup, "B1", 10);
    const QString empty = f->addBatch(syrup, "B2", 0);
    const SaleSaveOutcome saved
        = awaitOrFail(SaleBillSaver::save(test::ownerIn(f->company),
                          invoiceDraft(*f, customer, { invoiceLine(syrup, empty, 5, 0, 20) })),
            "save");
    QCOMPARE(batchOf(empty), -5.0); // the selector warned; the sale is kept whole
    // This batch holds enough for the whole sale but is not drawn on: the batch named by the line
    // takes all 5 units.
    QCOMPARE(batchOf(full), 10.0);
    // The item stays at the sum of its batches, 10 + (-5) = 5, with the negative one counted in.
    QCOMPARE(stockOf(syrup), 5.0);

    awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", saved.saleId)), "delete");
    // The 5 units go back to the batch the line named, -5 + 5 = 0, and the item returns to 10 + 0
    // = 10.
    QCOMPARE(batchOf(empty), 0.0);
    QCOMPARE(batchOf(full), 10.0);
    QCOMPARE(stockOf(syrup), 10.0);
}

void TestStockMovements::saleBeforeTheFirstBatchDeletedAfterIt()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 10);
    // The line names no batch because none exists yet. That matters at the delete, when the item
    // has batches but the line still points at none of them.
    const SaleSaveOutcome saved
        = awaitOrFail(SaleBillSaver::save(test::ownerIn(f->company),
                          invoiceDraft(*f, customer, { invoiceLine(soap, {}, 3, 0, 20) })),
            "save");
    QCOMPARE(stockOf(soap), 7.0);

    // The first batch arrives: the 7 held outside batches become "OPENING".
    awaitOrFail(inTransaction([soap](backend::Transaction &tx) -> QCoro::Task<void> {
        // This has to come before the batch row is added. Once an item has batches its stock is
        // their sum, so 7 units that no batch holds would drop out of the count.
        co_await stock::keepStockOutsideBatches(tx, soap);
    }),
        "opening");
    const QString received = f->addBatch(soap, "B1", 5);
    awaitOrFail(inTransaction([soap](backend::Transaction &tx) -> QCoro::Task<void> {
        // The fixture's batch row does not arrive through a stock move, so the item's figure is
        // brought to the sum here: 7 in OPENING + 5 in B1 = 12.
        co_await stock::settleItemStock(tx, soap);
    }),
        "settle");
    QCOMPARE(stockOf(soap), 12.0);

    // Deleting the sale gives its 3 units back to the stock they left.
    awaitOrFail(SaleDeleter::deleteSale(f->row("sale_bills", saved.saleId)), "delete");
    // Now that the item has batches, units of a line without one go to OPENING: 7 + 3 = 10. B1
    // keeps its 5, so the item holds 10 + 5 = 15.
    QCOMPARE(stockOf(soap), 15.0);
    QCOMPARE(batchOf(received), 5.0);
    const backend::Records opening = f->rows("batches", "batch_no", stock::kOpeningBatchNo);
    // The returned units join the OPENING batch already there; a second batch of that number would
    // make this count 2.
    QCOMPARE(opening.size(), 1);
    QCOMPARE(opening.first().value("batch_stock"), QJsonValue(10.0));
}

void TestStockMovements::moveRules_data()
{
    // Batches are named by index ("" for none, "x" for a batch that is gone);
    // quantities are text so that decimals stay exact in the table. An item
    // with batches starts at their sum, as the stock owner keeps it.
    QTest::addColumn<double>("itemStock");
    QTest::addColumn<QList<double>>("batchStocks");
    // A batch index must lie within batchStocks and the quantity must parse as a Decimal, because
    // moveRules() uses both without checking them.
    QTest::addColumn<QStringList>("moves"); // "<batch>:<quantity>"
    QTest::addColumn<double>("itemAfter");
    QTest::addColumn<QList<double>>("batchesAfter");
    QTest::addColumn<QString>("openingAfter"); // "" when the item has no "OPENING" batch

    QTest::newRow("batchless item moves by the quantity")
        << 496.0 << QList<double> {} << QStringList { ":-1" } << 495.0 << QList<double> {} << "";
    // Batch 0 goes 4 - 1 = 3, and the item follows as the sum 3 + 6 = 9.
    QTest::newRow("batch move keeps the item at the sum")
        << 10.0 << QList<double> { 4, 6 } << QStringList { "0:-1" } << 9.0 << QList<double> { 3, 6 } << "";
    // The named batches stay as they are. A new OPENING batch carries the -2, so the item is still
    // the sum of its batches: 4 + 6 - 2 = 8.
    QTest::newRow("line without a batch makes the OPENING batch")
        << 10.0 << QList<double> { 4, 6 } << QStringList { ":-2" } << 8.0 << QList<double> { 4, 6 } << "-2";
    QTest::newRow("units returned without a batch make the OPENING batch")
        << 10.0 << QList<double> { 4, 6 } << QStringList { ":5" } << 15.0 << QList<double> { 4, 6 } << "5";
    // A line can outlive its batch. Its units are then booked as if it had named none: OPENING
    // gets 3 and the item 10 + 3 = 13.
    QTest::newRow("vanished batch of a batched item goes outside batches")
        << 10.0 << QList<double> { 4, 6 } << QStringList { "x:3" } << 13.0 << QList<double> { 4, 6 } << "3";
    // With no batches on the item there is no sum to keep, so no OPENING batch is made and the
    // figure moves directly: 7 - 2 = 5.
    QTest::newRow("vanished batch of a batchless item moves the item")
        << 7.0 << QList<double> {} << QStringList { "x:-2" } << 5.0 << QList<double> {} << "";
    // As binary doubles, -0.1 - 0.2 + 0.3 leaves about -5.6e-17; as decimals it is exactly zero,
    // so the item ends where it began.
    QTest::newRow("fractions are exact")
        << 1.0 << QList<double> {} << QStringList { ":-0.1", ":-0.2", ":0.3" } << 1.0 << QList<double> {}
        << "";
    // The two moves of batch 0 cancel out, batch 1 goes 2.675 + 0.001 = 2.676, and the item
    // becomes 0.1 + 2.676 = 2.776.
    QTest::newRow("three decimals into a batch")
        << 2.775 << QList<double> { 0.1, 2.675 } << QStringList { "0:-0.125", "1:0.001", "0:0.125" } << 2.776
        << QList<double> { 0.1, 2.676 } << "";
    // The second move tells keeping from clamping: stopping at zero after the -5 would end at 3,
    // while going down to -3 ends at 0.
    QTest::newRow("below zero is kept")
        << 2.0 << QList<double> {} << QStringList { ":-5", ":3" } << 0.0 << QList<double> {} << "";
    QTest::newRow("a batch below zero is kept")
        << 6.0 << QList<double> { 6 } << QStringList { "0:-8" } << -2.0 << QList<double> { -2 } << "";
}

void TestStockMovements::moveRules()
{
    QFETCH(double, itemStock);
    QFETCH(QList<double>, batchStocks);
    QFETCH(QStringList, moves);
    QFETCH(double, itemAfter);
    QFETCH(QList<double>, batchesAfter);
    QFETCH(QString, openingAfter);

    const QString item = f->addItem("Soap", itemStock);
    QStringList batches;
    for (double stock : batchStocks)
        batches << f->addBatch(item, QString("B%1").arg(batches.size()), stock);

    stock::StockMoves list;
    for (const QString &move : moves) {
        // section() cuts at the colon: "0:-1" gives "0" and "-1", and ":-2" gives an empty batch
        // and "-2".
        const QString batch = move.section(':', 0, 0);
        // An empty name stays an empty id, "x" becomes an id that no batch row has, and a number
        // picks the id of the batch created above at that index.
        const QString batchId = batch.isEmpty() ? QString()
            : batch == "x"                      ? QString("gone")
                                                : batches[batch.toInt()];
        list.append(stock::StockMove { item, batchId, *Decimal::parse(move.section(':', 1)) });
    }
    // This lambda is not a coroutine: it passes a copy of the list into movedAndTidied() and
    // returns that task, whose frame then owns the copy.
    awaitOrFail(
        inTransaction([list](backend::Transaction &tx) { return movedAndTidied(tx, list); }), "moves");

    // Compared as JSON values, so the stored number has to be the very double the table names,
    // with no tolerance.
    QCOMPARE(f->row("items", item).value("current_stock"), QJsonValue(itemAfter));
    for (int i = 0; i < batches.size(); ++i)
        QCOMPARE(f->row("batches", batches[i]).value("batch_stock"), QJsonValue(batchesAfter[i]));
    // The search goes by batch number alone, which is enough because this test creates a single
    // item.
    const backend::Records opening = f->rows("batches", "batch_no", stock::kOpeningBatchNo);
    QCOMPARE(opening.size(), openingAfter.isEmpty() ? 0 : 1);
    if (!openingAfter.isEmpty())
        QCOMPARE(opening.first().value("batch_stock"), QJsonValue(openingAfter.toDouble()));

    // The reverse moves give every figure back; an "OPENING" batch they
    // emptied goes with them.
    const stock::StockMoves back = stock::reversed(list);
    // For the row that left OPENING at -2, the reverse adds 2, the batch reaches zero and the
    // tidying step takes it away.
    awaitOrFail(
        inTransaction([back](backend::Transaction &tx) { return movedAndTidied(tx, back); }), "reverse");
    for (int i = 0; i < batches.size(); ++i)
        QCOMPARE(f->row("batches", batches[i]).value("batch_stock"), QJsonValue(batchStocks[i]));
    QCOMPARE(f->row("items", item).value("current_stock"), QJsonValue(itemStock));
    // Counting the rows catches a leftover OPENING batch even at zero stock, which the sums above
    // could not show.
    QCOMPARE(f->rows("batches", "item_id", item).size(), batches.size());
}

void TestStockMovements::newBatchRules_data()
{
    // A purchase's new batch of 12 reaches an item; quantities as text, as above.
    QTest::addColumn<double>("itemStock");
    QTest::addColumn<QList<double>>("batchStocks");
    QTest::addColumn<QString>("outside"); // units moved outside batches beside it, "" for none
    QTest::addColumn<double>("itemAfter");
    QTest::addColumn<QString>("openingAfter"); // "" when the item has no "OPENING" batch

    // The 20 units that no batch holds go into OPENING before the 12 arrive, so the sum counts
    // both: 20 + 12 = 32.
    QTest::newRow("stock outside batches becomes OPENING first")
        << 20.0 << QList<double> {} << "" << 32.0 << "20";
    // The 20 units already sit in the batch "OLD", so putting them into OPENING as well would
    // count them twice.
    QTest::newRow("an item with batches gets no OPENING") << 20.0 << QList<double> { 20 } << "" << 32.0 << "";
    QTest::newRow("an item holding nothing gets no OPENING") << 0.0 << QList<double> {} << "" << 12.0 << "";
    // A negative figure is carried over like a positive one: OPENING holds -3, and -3 + 12 = 9.
    QTest::newRow("a shortfall outside batches becomes OPENING too")
        << -3.0 << QList<double> {} << "" << 9.0 << "-3";
    // One OPENING batch serves both needs: it takes the 20 held before and loses the 5, which
    // leaves 15. With the new 12 the item holds 27.
    QTest::newRow("units outside batches beside it go to that OPENING")
        << 20.0 << QList<double> {} << "-5" << 27.0 << "15";
}

void TestStockMovements::newBatchRules()
{
    QFETCH(double, itemStock);
    QFETCH(QList<double>, batchStocks);
    QFETCH(QString, outside);
    QFETCH(double, itemAfter);
    QFETCH(QString, openingAfter);

    const QString item = f->addItem("Soap", itemStock);
    for (double stock : batchStocks)
        f->addBatch(item, QStringLiteral("OLD"), stock);
    // The batch is only described here, not inserted; it reaches the database through the receipt
    // passed to applyStockMoves(). Its id is made up front so that the move can name it, and no
    // stock is set on it because the 12 units come from that move.
    records::Batch received;
    received.id = backend::newRowId();
    received.companyId = f->company;
    received.itemId = item;
    received.batchNo = QStringLiteral("P1");
    stock::StockMoves moves { { item, received.id, Decimal::fromInt(12) } };
    if (!outside.isEmpty())
        moves.append(stock::StockMove { item, {}, *Decimal::parse(outside) });
    // The first list holds the batches to create, the second the extra item columns to read along
    // with the moves.
    const stock::Receipt receipt { { received }, { QStringLiteral("hsn_code") } };
    QList<QJsonObject> itemsRead;
    // The by-reference captures hold because awaitOrFail() runs the task to its end within this
    // statement, before any of these locals goes away.
    awaitOrFail(inTransaction([&](backend::Transaction &tx) -> QCoro::Task<void> {
        auto movesTask = stock::applyStockMoves(tx, moves, receipt);
        // movedAndTidied() uses the outcome of applyStockMoves() as the list of emptied batches;
        // here the item rows it read are wanted, so they are kept for the checks after the commit.
        itemsRead = (co_await movesTask).items;
    }),
        "moves");

    QCOMPARE(stockOf(item), itemAfter);
    QCOMPARE(batchOf(received.id), 12.0);
    const backend::Records opening = f->rows("batches", "batch_no", stock::kOpeningBatchNo);
    QCOMPARE(opening.size(), openingAfter.isEmpty() ? 0 : 1);
    if (!openingAfter.isEmpty()) {
        QCOMPARE(opening.first().value("batch_stock"), QJsonValue(openingAfter.toDouble()));
        // Units held from before came with no date, so the column stays null and shows no expiry.
        QVERIFY(opening.first().value("expiry_date").isNull());
    }
    // The item as read before the moves, with the column the caller asked for.
    QCOMPARE(itemsRead.size(), 1);
    // This is the figure from before the moves, 20 and not 32 in the first row.
    QCOMPARE(itemsRead.first().value("current_stock"), QJsonValue(itemStock));
    QVERIFY(itemsRead.first().contains("hsn_code"));

    // The reverse moves take the units back; what the item held stays where
    // it went.
    const stock::StockMoves back = stock::reversed(moves);
    awaitOrFail(
        inTransaction([back](backend::Transaction &tx) { return movedAndTidied(tx, back); }), "reverse");
    // In the last row the 12 leave P1 and the 5 go back to OPENING, so the item goes 27 - 12 + 5 =
    // 20, all of it now in OPENING.
    QCOMPARE(stockOf(item), itemStock);
    QCOMPARE(batchOf(received.id), 0.0);
}

void TestStockMovements::moveOfAMissingItemEndsTheTransaction()
{
    const QString soap = f->addItem("Soap", 5);
    // The good move comes first, so that there may be something to undo when the second finds no
    // item.
    const stock::StockMoves moves { { soap, {}, Decimal::fromInt(-1) },
        { "no-such-item", {}, Decimal::fromInt(-1) } };
    const auto error
        = failureOf(inTransaction([moves](backend::Transaction &tx) { return movedAndTidied(tx, moves); }));
    QVERIFY(error);
    // Still 5 and not 4: the first item's move must not survive the failure of the second.
    QCOMPARE(stockOf(soap), 5.0);
}

void TestStockMovements::postingsAreExactPaise()
{
    const QString party = f->addCustomer("Rahul", 500);
    // Each amount is posted in its own transaction on the balance the last one stored, so a
    // rounding error in one step would carry into the next.
    auto post = [&](const char *amount) {
        // The amount passes through a double and Money::fromStored(), the way a figure read from a
        // row becomes Money.
        const Money money = Money::fromStored(QString(amount).toDouble());
        awaitOrFail(inTransaction([company = f->company, party, money](backend::Transaction &tx) {
            return postings::postToParty(tx, company, party, money);
        }),
            "post");
    };
    // The five amounts add up to zero. The balance runs 500.1, 500.3, 1734.87, 1734.57 and back to
    // 500.
    for (const char *amount : { "0.1", "0.2", "1234.57", "-0.3", "-1234.57" })
        post(amount);
    QCOMPARE(balanceOf(party), QJsonValue(500.0));
}

void TestStockMovements::postingToAMissingPartyFails()
{
    const auto error = failureOf(inTransaction([company = f->company](backend::Transaction &tx) {
        return postings::postToParty(tx, company, QStringLiteral("gone"), Money::fromRupees(5));
    }));
    // With no row to add to, the posting has to fail. If it passed quietly, a document could be
    // committed without its amount reaching a balance.
    QVERIFY(error);
}

void TestStockMovements::recordsKeepTheirColumns()
{
    // purchase_price is an explicit null so that the round trip covers an unset column: it reads
    // as an empty optional and must be written back as null, not left out.
    const Record itemRow { { "id", "i1" }, { "company_id", "c1" }, { "name", "Soap" }, { "category", "Bath" },
        { "gst_rate", 18.0 }, { "sale_price", 12.345 }, { "purchase_price", QJsonValue() },
        { "track_inventory", true }, { "current_stock", 4.5 } };
    const records::Item item = records::Item::fromRecord(itemRow);
    QCOMPARE(item.currentStock, *Decimal::parse(u"4.5"));
    QVERIFY(!item.purchasePrice);
    QCOMPARE(item.toRecord(), itemRow);

    // A negative stock and the full text of the expiry date, milliseconds included, must come back
    // unchanged.
    const Record batchRow { { "id", "b1" }, { "company_id", "c1" }, { "item_id", "i1" }, { "batch_no", "B1" },
        { "mrp", 20.0 }, { "sale_price", 18.5 }, { "purchase_price", 12.0 }, { "batch_stock", -2.25 },
        { "expiry_date", "2027-01-01T00:00:00.000" } };
    QCOMPARE(records::Batch::fromRecord(batchRow).toRecord(), batchRow);

    const Record partyRow { { "id", "p1" }, { "company_id", "c1" }, { "party_name", "Rahul" },
        { "party_type", "Customer" }, { "phone_number", "98" }, { "address", QJsonValue() },
        { "gstin", QJsonValue() }, { "balance", -1234.56 } };
    const records::Party party = records::Party::fromRecord(partyRow);
    // Money is compared in whole paise: -1234.56 is -123456 paise.
    QCOMPARE(party.balance, Money::fromPaise(-123456));
    QCOMPARE(party.toRecord(), partyRow);
    // A stored text reads as its number; an empty row reads as zero.
    QCOMPARE(records::Party::fromRecord(Record { { "balance", "12.5" } }).balance, Money::fromPaise(1250));
    QCOMPARE(records::Item::fromRecord(Record {}).currentStock, Decimal());
}

// The guiless main creates a QCoreApplication, so the test has an event loop without needing a
// display. The class with Q_OBJECT is defined in a .cpp, which is why its moc output is included
// below.
QTEST_GUILESS_MAIN(TestStockMovements)
#include "test_stock_movements.moc"
