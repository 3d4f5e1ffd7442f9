// Stock through every path that moves it, on the backend under test (the
// embedded one, or a throwaway PostgreSQL database): batches deleted to the
// last, loose sales undone after the first purchase, purchase bills edited
// again and again, a purchase bill edited through its editor after sales and
// notes took from its batches, batches below zero edited, and a seeded run of
// documents, batch edits and deletes and item deletes, tallied on the side and
// undone to the last figure.
#include "backend/schema.h"
#include "backend_fixture.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_save.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/documents/stock_shortfalls.h"
#include "core/items/batch_writes.h"
#include "core/items/item_removal.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/purchases/purchase_editor_loader.h"
#include "support/owner_session.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::test;
using backend::Record;
using backend::Records;

namespace {

struct Line
{
    QString item;
    QString batch; // "" for none
    Decimal units;
};

// The program's schema on the backend under test, installed as the
// process-wide client, with one company, a customer and a supplier.
struct StockEnv
{
    QTemporaryDir dir;
    std::shared_ptr<backend::BackendClient> client;
    QString company;
    QString customer;
    QString supplier;
    int numbers = 0;

    explicit StockEnv(std::shared_ptr<backend::BackendClient> on = nullptr)
        : client(on ? std::move(on) : openTestBackend(dir.path(), backend::schemaSteps()))
    {
        backend::setBackend(client);
        company = insert(
            "companies", Record { { "name", "Sharma Traders" }, { "company_name", "Sharma Traders" } });
        customer = insert("parties",
            Record { { "company_id", company }, { "party_name", "Ravi" }, { "party_type", "Customer" },
                { "balance", 0.0 } });
        supplier = insert("parties",
            Record { { "company_id", company }, { "party_name", "Medico" }, { "party_type", "Supplier" },
                { "balance", 0.0 } });
    }
    ~StockEnv() { backend::setBackend(nullptr); }

    QString insert(const char *table, const Record &row)
    {
        return awaitOrFail(
            client->from(QString::fromLatin1(table)).insert(row).select("id").single(), "insert")
            .value("id")
            .toString();
    }
    Records rows(const backend::Query &query) { return awaitOrFail(query.execute(), "read"); }

    QString addItem(const char *name, double stock)
    {
        return insert("items",
            Record { { "company_id", company }, { "name", name }, { "current_stock", stock },
                { "purchase_price", 12.5 } });
    }
    // A batch through the item's own write, so the item holds the sum.
    QString addBatch(const QString &item, const char *number, double stock)
    {
        const Record row { { "company_id", company }, { "item_id", item }, { "batch_no", number },
            { "batch_stock", stock } };
        return awaitOrFail(items::addItemBatch(ownerIn(company), item, row), "add batch")
            .value("id")
            .toString();
    }

    double stock(const QString &item)
    {
        return awaitOrFail(client->from("items").select("current_stock").eq("id", item).single(), "stock")
            .value("current_stock")
            .toDouble();
    }
    // "number=stock" of each batch of the item, sorted.
    QStringList batches(const QString &item)
    {
        QStringList out;
        for (const Record &row :
            rows(client->from("batches").select("batch_no, batch_stock").eq("item_id", item)))
            out << QStringLiteral("%1=%2")
                       .arg(row.value("batch_no").toString())
                       .arg(row.value("batch_stock").toDouble());
        out.sort();
        return out;
    }

    DocumentDraft draft(const DocumentKind &kind, const QList<Line> &lines, std::optional<QString> id = {})
    {
        DocumentDraft d;
        d.id = std::move(id);
        d.companyId = company;
        d.partyId = &kind == &purchaseBillKind() || &kind == &debitNoteKind() ? supplier : customer;
        d.number = QStringLiteral("N-%1").arg(++numbers);
        d.date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        d.businessCategory = QStringLiteral("Pharmacy");
        for (const Line &l : lines) {
            DocumentLine line;
            line.itemId = l.item;
            if (!l.batch.isEmpty())
                line.batchId = l.batch;
            line.quantity = l.units;
            line.unitPrice = Decimal::fromInt(10);
            line.total = lineTotal(line.quantity, line.unitPrice);
            d.lines << line;
            if (kind.linesReceiveGoods)
                d.received << ReceivedBatch { QStringLiteral("Known"), {}, {}, QStringLiteral("P1"), {}, {},
                    {}, {} };
        }
        return d;
    }
    QString save(const DocumentKind &kind, const QList<Line> &lines, std::optional<QString> id = {})
    {
        return awaitOrFail(saveDocument(ownerIn(company), kind, draft(kind, lines, std::move(id))), "save")
            .id;
    }
    void remove(const DocumentKind &kind, const QString &id)
    {
        const Record row
            = awaitOrFail(client->from(kind.headerTable).select().eq("id", id).single(), "stored");
        awaitOrFail(deleteDocument(ownerIn(company), kind, row), "delete");
    }
    // The item's purchase-bill batch the last save made.
    QString newestBatch(const QString &item)
    {
        return rows(
            client->from("batches").select("id").eq("item_id", item).order("created_at", false).limit(1))
            .first()
            .value("id")
            .toString();
    }
};

Decimal units(double n)
{
    return Decimal::fromStored(n);
}

// Deletes each of `batches` of the item, one at a time.
QCoro::Task<void> deleteBatches(
    std::shared_ptr<backend::BackendClient> on, QString company, QString item, QStringList batches)
{
    for (const QString &batch : batches) {
        backend::setBackend(on); // the delete begins on the connection installed now
        co_await items::deleteItemBatch(ownerIn(company), item, batch);
    }
}

// Sells from the named batch and outside batches (which reads every batch
// of the item), and buys new batches of it, in turn.
QCoro::Task<void> tradeItem(StockEnv *env, std::shared_ptr<backend::BackendClient> on, QString item,
    QString batch, int saves, Decimal *moved)
{
    for (int i = 0; i < saves; ++i) {
        const DocumentKind &kind = i % 3 == 2 ? purchaseBillKind() : invoiceKind();
        const Line line { item, i % 3 == 0 ? batch : QString(), units(1) };
        const QList<Line> lines { line };
        DocumentDraft draft = env->draft(kind, lines);
        backend::setBackend(on);
        auto saveTask = saveDocument(ownerIn(env->company), kind, draft); // outside co_await: g++ 12
        co_await saveTask;
        *moved = *moved + (&kind == &invoiceKind() ? -units(1) : units(1));
    }
}

using Scenario = std::function<QString(StockEnv &)>; // returns the item to look at

QHash<QString, Scenario> scenarios()
{
    QHash<QString, Scenario> all;
    all["the last batch deleted leaves nothing"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 0);
        const QString batch = e.addBatch(item, "B40", 40);
        awaitOrFail(items::deleteItemBatch(ownerIn(e.company), item, batch), "delete batch");
        return item;
    };
    all["a purchase after the last batch went"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 0);
        awaitOrFail(
            items::deleteItemBatch(ownerIn(e.company), item, e.addBatch(item, "B40", 40)), "delete batch");
        e.save(purchaseBillKind(), { { item, {}, units(5) } });
        return item;
    };
    all["a loose sale deleted after the first purchase"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 5);
        const QString sale = e.save(invoiceKind(), { { item, {}, units(5) } });
        e.save(purchaseBillKind(), { { item, {}, units(10) } });
        e.remove(invoiceKind(), sale);
        return item;
    };
    all["a loose sale edited after the first purchase"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 5);
        const QString sale = e.save(invoiceKind(), { { item, {}, units(5) } });
        e.save(purchaseBillKind(), { { item, {}, units(10) } });
        e.save(invoiceKind(), { { item, {}, units(2) } }, sale);
        return item;
    };
    all["a purchase bill edited sixteen times"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 0);
        const QString bill = e.save(purchaseBillKind(), { { item, {}, units(10) } });
        for (int n = 1; n <= 16; ++n)
            e.save(purchaseBillKind(), { { item, {}, units(n % 2 ? 7 : 10) } }, bill);
        return item;
    };
    all["a purchase bill edited after a sale from its batch"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 0);
        const QString bill = e.save(purchaseBillKind(), { { item, {}, units(10) } });
        const QString batch = e.newestBatch(item);
        e.save(invoiceKind(), { { item, batch, units(5) } });
        e.save(purchaseBillKind(), { { item, batch, units(10) } }, bill);
        e.save(purchaseBillKind(), { { item, batch, units(12) } }, bill);
        return item;
    };
    // A line that names no stored batch (one removed and entered again) gets
    // a batch of its own; the one it replaced keeps what the sale took.
    all["a purchase line entered again after a sale from its batch"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 0);
        const QString bill = e.save(purchaseBillKind(), { { item, {}, units(10) } });
        e.save(invoiceKind(), { { item, e.newestBatch(item), units(5) } });
        e.save(purchaseBillKind(), { { item, {}, units(10) } }, bill);
        return item;
    };
    all["a debit note beyond its batch"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 0);
        const QString batch = e.addBatch(item, "B6", 6);
        e.save(debitNoteKind(), { { item, batch, units(8) } });
        return item;
    };
    all["a sale without a batch when the OPENING batch is gone"] = [](StockEnv &e) {
        const QString item = e.addItem("Amoxy", 4);
        e.addBatch(item, "B6", 6); // the 4 become "OPENING"
        const QString sale = e.save(invoiceKind(), { { item, {}, units(4) } }); // empties it: it goes
        e.save(invoiceKind(), { { item, {}, units(1) } }, sale);
        return item;
    };
    return all;
}

} // namespace

class TestStockPaths : public QObject
{
    Q_OBJECT

private slots:
    void stockPaths_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("the last batch deleted leaves nothing") << 0.0 << QStringList {};
        QTest::newRow("a purchase after the last batch went") << 5.0 << QStringList { "P1=5" };
        QTest::newRow("a loose sale deleted after the first purchase")
            << 15.0 << QStringList { "OPENING=5", "P1=10" };
        QTest::newRow("a loose sale edited after the first purchase")
            << 13.0 << QStringList { "OPENING=3", "P1=10" };
        QTest::newRow("a purchase bill edited sixteen times") << 10.0 << QStringList { "P1=10" };
        QTest::newRow("a purchase bill edited after a sale from its batch") << 7.0 << QStringList { "P1=7" };
        QTest::newRow("a purchase line entered again after a sale from its batch")
            << 5.0 << QStringList { "P1=-5", "P1=10" };
        QTest::newRow("a debit note beyond its batch") << -2.0 << QStringList { "B6=-2" };
        QTest::newRow("a sale without a batch when the OPENING batch is gone")
            << 9.0 << QStringList { "B6=6", "OPENING=3" };
    }
    void stockPaths()
    {
        QFETCH(double, stock);
        QFETCH(QStringList, batches);
        StockEnv env;
        const QString item = scenarios().value(QString::fromLatin1(QTest::currentDataTag()))(env);
        QCOMPARE(env.batches(item), batches);
        QCOMPARE(env.stock(item), stock);
    }

    // A batch below zero takes an expiry fix and keeps the stock stored at
    // the write (a sale made after the sheet opened included); a changed
    // stock field is written and the item follows.
    void batchBelowZeroTakesAnEdit()
    {
        StockEnv env;
        const QString item = env.addItem("Amoxy", 0);
        const QString batch = env.addBatch(item, "B6", 6);
        env.save(invoiceKind(), { { item, batch, units(8) } });
        const Record fix { { "batch_no", "B6" }, { "expiry_date", "2027-03-01T00:00:00.000" },
            { "mrp", 30.0 } };
        awaitOrFail(items::saveItemBatch(ownerIn(env.company), item, batch, fix), "expiry fix");
        QCOMPARE(env.batches(item), QStringList { "B6=-2" });
        QCOMPARE(env.stock(item), -2.0);
        const Record stored
            = awaitOrFail(env.client->from("batches").select().eq("id", batch).single(), "batch");
        QCOMPARE(stored.value("expiry_date").toString().left(10), QString("2027-03-01"));
        QCOMPARE(stored.value("mrp").toDouble(), 30.0);

        awaitOrFail(
            items::saveItemBatch(ownerIn(env.company), item, batch, Record { { "batch_stock", 4.0 } }),
            "stock count");
        QCOMPARE(env.batches(item), QStringList { "B6=4" });
        QCOMPARE(env.stock(item), 4.0);
    }

    // What a document would take below zero is told before it saves, with
    // the figure, whichever side it is on; an edit counts only its change.
    void shortfallsBeforeSaving_data()
    {
        QTest::addColumn<QString>("warning");
        QTest::newRow("a debit note beyond its batch") << "Lead Amoxy (B6): -2 left";
        QTest::newRow("a debit note within its batch") << "";
        QTest::newRow("a loose sale beyond the item") << "Lead Gauze: -1.5 left";
        QTest::newRow("a purchase edited down after a sale") << "Lead Amoxy (P1): -7 left";
        QTest::newRow("an unchanged edit of a note below zero") << "";
        QTest::newRow("a credit note only adds") << "";
    }
    void shortfallsBeforeSaving()
    {
        QFETCH(QString, warning);
        StockEnv e;
        const QString amoxy = e.addItem("Amoxy", 0);
        const QString b6 = e.addBatch(amoxy, "B6", 6);
        const QString gauze = e.addItem("Gauze", 2);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const DocumentKind *kind = &debitNoteKind();
        DocumentDraft draft;
        if (tag == "a debit note beyond its batch") {
            draft = e.draft(debitNoteKind(), { { amoxy, b6, units(8) } });
        } else if (tag == "a debit note within its batch") {
            draft = e.draft(debitNoteKind(), { { amoxy, b6, units(6) } });
        } else if (tag == "a loose sale beyond the item") {
            kind = &invoiceKind();
            draft = e.draft(invoiceKind(), { { gauze, {}, units(3.5) } });
        } else if (tag == "a purchase edited down after a sale") {
            kind = &purchaseBillKind();
            const QString bill = e.save(purchaseBillKind(), { { amoxy, {}, units(10) } });
            e.save(invoiceKind(), { { amoxy, e.newestBatch(amoxy), units(7) } }); // P1 holds 3
            e.save(invoiceKind(), { { amoxy, b6, units(6) } }); // and nothing else is left
            draft = e.draft(purchaseBillKind(), { { amoxy, {}, units(4) } }, bill);
        } else if (tag == "an unchanged edit of a note below zero") {
            const QString note = e.save(debitNoteKind(), { { amoxy, b6, units(8) } });
            draft = e.draft(debitNoteKind(), { { amoxy, b6, units(8) } }, note);
        } else {
            kind = &creditNoteKind();
            draft = e.draft(creditNoteKind(), { { gauze, {}, units(50) } });
        }
        const QList<StockShortfall> shortfalls = awaitOrFail(stockShortfalls(*kind, draft), "check");
        QCOMPARE(shortfallWarning("Lead", shortfalls), warning);
    }

    // A purchase sends its new rows without waiting for their answers: one
    // refused after others were written (a batch number too long for its
    // column, after the item's stock became its "OPENING" batch) ends the
    // save whole. Nothing of it stays: no bill, batch, stock or balance.
    void refusedPurchaseLeavesNothing()
    {
        StockEnv e;
        const QString item = e.addItem("Amoxy", 4);
        const QString other = e.addItem("Gauze", 0);
        DocumentDraft draft
            = e.draft(purchaseBillKind(), { { other, {}, units(3) }, { item, {}, units(5) } });
        draft.received[1].batchNo = QString(51, QLatin1Char('B'));
        QCOMPARE(failureCode(saveDocument(ownerIn(e.company), purchaseBillKind(), draft)),
            QStringLiteral("22001"));
        QCOMPARE(e.rows(e.client->from("purchase_bills").select("id")).size(), 0);
        QCOMPARE(e.rows(e.client->from("batches").select("id")).size(), 0);
        QCOMPARE(e.stock(item), 4.0);
        QCOMPARE(e.stock(other), 0.0);
        const Record supplier = awaitOrFail(
            e.client->from("parties").select("balance").eq("id", e.supplier).single(), "supplier");
        QCOMPARE(supplier.value("balance").toDouble(), 0.0);

        // The same draft with a number that fits saves.
        draft.received[1].batchNo = QStringLiteral("B1");
        awaitOrFail(saveDocument(ownerIn(e.company), purchaseBillKind(), draft), "save");
        QCOMPARE(e.batches(item), (QStringList { "B1=5", "OPENING=4" }));
        QCOMPARE(e.stock(item), 9.0);
    }

    // Two connections at once on the same item: one deletes batches (the
    // item, then its batches), the other sells and buys it. No deadlock on
    // the server, and the item holds the sum of the batches left.
    void batchDeletesBesideSavesNeverDeadlock()
    {
        if (!onServer())
            QSKIP("several connections need the server");
        const QString uri = PostgresCluster::shared()->uri(emptiedServerDatabase(backend::schemaSteps()));
        std::vector<std::shared_ptr<backend::BackendClient>> connections;
        for (int i = 0; i < 2; ++i)
            connections.push_back(await(backend::postgres::PostgresBackend::connect(uri)));
        StockEnv env(connections.front());
        const QString item = env.addItem("Amoxy", 0);
        const QString sold = env.addBatch(item, "S1", 100);
        QStringList spares;
        for (int i = 0; i < 12; ++i)
            spares << env.addBatch(item, "X", 1);
        const qint64 logBefore = PostgresCluster::shared()->log().size();

        Decimal moved;
        std::vector<QCoro::Task<void>> racers;
        racers.push_back(deleteBatches(connections[0], env.company, item, spares));
        racers.push_back(tradeItem(&env, connections[1], item, sold, 18, &moved));
        for (QCoro::Task<void> &racer : racers)
            awaitOrFail(std::move(racer), "race");
        backend::setBackend(env.client);

        const QByteArray written = PostgresCluster::shared()->log(logBefore);
        QVERIFY2(!written.contains("deadlock detected"), written.constData());
        double sum = 0;
        for (const Record &row :
            env.rows(env.client->from("batches").select("batch_stock").eq("item_id", item)))
            sum += row.value("batch_stock").toDouble();
        QCOMPARE(env.stock(item), sum);
        QCOMPARE(env.stock(item), 100 + moved.toStored());
    }

    void purchaseEditMovesItsOwnBatches_data();
    void purchaseEditMovesItsOwnBatches();

    void seededRunUndoneLeavesEveryFigure();
};

// A bill of 40 Paracetamol (batch PCM-2402) and 12 Gauze (no batch number),
// then a sale of 5, a credit note of 2 and a debit note of 10 from the
// Paracetamol batch, then the bill edited as its editor loads and saves it.
// Each batch stays one row, moved by the difference in units; a line removed
// leaves what others took from its batch; an empty batch number stays empty.
void TestStockPaths::purchaseEditMovesItsOwnBatches_data()
{
    QTest::addColumn<QStringList>("paracetamol"); // its batches, "number=stock"
    QTest::addColumn<QStringList>("gauze");
    QTest::addColumn<QString>("warning"); // told before the save
    QTest::addColumn<double>("saleCost"); // kept on the sale afterwards
    QTest::newRow("notes only") << QStringList { "PCM-2402=27" } << QStringList { "=12" } << "" << 50.0;
    QTest::newRow("quantity up") << QStringList { "PCM-2402=37" } << QStringList { "=12" } << "" << 50.0;
    QTest::newRow("quantity down") << QStringList { "PCM-2402=17" } << QStringList { "=12" } << "" << 50.0;
    QTest::newRow("quantity below what others took")
        << QStringList { "PCM-2402=-3" } << QStringList { "=12" }
        << "Warning: This bill takes stock below zero. Paracetamol (PCM-2402): -3 left" << 50.0;
    QTest::newRow("an untouched line removed")
        << QStringList { "PCM-2402=27" } << QStringList {} << "" << 50.0;
    QTest::newRow("the touched line removed")
        << QStringList { "PCM-2402=-13" } << QStringList { "=12" }
        << "Warning: This bill takes stock below zero. Paracetamol (PCM-2402): -13 left" << 50.0;
    QTest::newRow("price changed") << QStringList { "PCM-2402=27" } << QStringList { "=12" } << "" << 62.5;
    // A price corrected on the batch itself stays: the edit did not change it.
    QTest::newRow("notes only after the batch was repriced")
        << QStringList { "PCM-2402=27" } << QStringList { "=12" } << "" << 55.0;
    QTest::newRow("number and expiry changed")
        << QStringList { "PCM-2402B=27" } << QStringList { "=12" } << "" << 50.0;
}

void TestStockPaths::purchaseEditMovesItsOwnBatches()
{
    QFETCH(QStringList, paracetamol);
    QFETCH(QStringList, gauze);
    QFETCH(QString, warning);
    QFETCH(double, saleCost);
    StockEnv e;
    const QString pcm = e.addItem("Paracetamol", 0);
    const QString gz = e.addItem("Gauze", 0);
    DocumentDraft bill = e.draft(purchaseBillKind(), { { pcm, {}, units(40) }, { gz, {}, units(12) } });
    bill.received[0] = ReceivedBatch { QStringLiteral("Paracetamol"), {}, {}, QStringLiteral("PCM-2402"),
        QStringLiteral("2027-03-01T00:00:00.000"), {}, {}, {} };
    bill.received[1] = ReceivedBatch { QStringLiteral("Gauze"), {}, {}, std::nullopt, {}, {}, {}, {} };
    const QString billId = awaitOrFail(saveDocument(ownerIn(e.company), purchaseBillKind(), bill), "bill").id;
    const QString batch = e.newestBatch(pcm);
    const QString sale = e.save(invoiceKind(), { { pcm, batch, units(5) } });
    e.save(creditNoteKind(), { { pcm, batch, units(2) } });
    e.save(debitNoteKind(), { { pcm, batch, units(10) } });
    QCOMPARE(e.batches(pcm), QStringList { "PCM-2402=27" });
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "notes only after the batch was repriced")
        awaitOrFail(
            items::saveItemBatch(ownerIn(e.company), pcm, batch, Record { { "purchase_price", 11.0 } }),
            "reprice");

    // The editor's load: each row keeps the batch its line made, and a line
    // without a batch number has none (the tile shows "-", the row holds none).
    const purchases::LoadedBill loaded = awaitOrFail(purchases::loadBillForEdit(billId), "load");
    QCOMPARE(loaded.lines.size(), 2);
    purchases::PurchaseBillDraft draft;
    draft.purchaseId = billId;
    draft.companyId = e.company;
    draft.supplier = loaded.supplier;
    draft.billNumber = loaded.billNumber;
    draft.billDate = loaded.billDate;
    draft.discount = loaded.discount;
    draft.billTaxPercent = loaded.billTaxPercent;
    draft.notes = loaded.notes;
    draft.businessCategory = QStringLiteral("Pharmacy");
    draft.rows = loaded.lines;
    const qsizetype first = draft.rows.at(0).itemId == pcm ? 0 : 1;
    purchases::PurchaseItemRow &pcmRow = draft.rows[first];
    QCOMPARE(pcmRow.batchId.value_or(QString()), batch);
    QCOMPARE(draft.rows.at(1 - first).batchNo, std::optional<QString>());
    auto setQuantity = [&pcmRow](int quantity) {
        pcmRow.quantity = Decimal::fromInt(quantity);
        pcmRow.totalPrice = lineTotal(pcmRow.quantity, pcmRow.purchasePrice);
    };
    if (tag.startsWith("notes only")) {
        draft.notes = QStringLiteral("Checked against the delivery note");
    } else if (tag == "quantity up") {
        setQuantity(50);
    } else if (tag == "quantity down") {
        setQuantity(30);
    } else if (tag == "quantity below what others took") {
        setQuantity(10);
    } else if (tag == "an untouched line removed") {
        draft.rows.removeAt(1 - first);
    } else if (tag == "the touched line removed") {
        draft.rows.removeAt(first);
    } else if (tag == "price changed") {
        pcmRow.purchasePrice = *Decimal::parse(QStringLiteral("12.5"));
        pcmRow.totalPrice = lineTotal(pcmRow.quantity, pcmRow.purchasePrice);
    } else {
        pcmRow.batchNo = QStringLiteral("PCM-2402B");
        pcmRow.expiryDate = QStringLiteral("2027-09-01T00:00:00.000");
    }
    QCOMPARE(awaitOrFail(purchases::PurchaseBillSaver::stockWarning(draft), "warning"), warning);
    awaitOrFail(purchases::PurchaseBillSaver::save(ownerIn(e.company), draft), "edit");

    QCOMPARE(e.batches(pcm), paracetamol);
    QCOMPARE(e.batches(gz), gauze);
    // The same batch, by its id: the sale, the notes and the bill still name it.
    const Records left = e.rows(e.client->from("batches").select().eq("item_id", pcm));
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().value("id").toString(), batch);
    if (tag == "number and expiry changed")
        QCOMPARE(left.first().value("expiry_date").toString().left(10), QString("2027-09-01"));
    const double pcmStock = left.first().value("batch_stock").toDouble();
    QCOMPARE(e.stock(pcm), pcmStock);
    QCOMPARE(e.stock(gz), gauze.isEmpty() ? 0.0 : 12.0);
    for (const Record &line :
        e.rows(e.client->from("purchase_bill_items").select().eq("purchase_bill_id", billId))) {
        QVERIFY(line.value("batch_no").toString() != QLatin1String("-"));
        if (line.value("item_id").toString() == pcm)
            QCOMPARE(line.value("batch_id").toString(), batch);
        else
            QVERIFY(line.value("batch_no").isNull());
    }
    for (const Record &row : e.rows(e.client->from("batches").select("batch_no")))
        QVERIFY(row.value("batch_no").toString() != QLatin1String("-"));
    // What the sale's goods cost follows the batch's price.
    const Record kept
        = awaitOrFail(e.client->from("sale_bills").select("cost_amount").eq("id", sale).single(), "sale");
    QCOMPARE(kept.value("cost_amount").toDouble(), saleCost);
}

// Sales, credit notes, purchases and debit notes with and without batches,
// their edits and deletes, batches added by hand, batch stock edits and
// deletes, item deletes (and their undo), all tallied on the side: every
// item holds its tally, and an item with batches their sum. Undone in the
// end, every figure is back.
void TestStockPaths::seededRunUndoneLeavesEveryFigure()
{
    StockEnv env;
    QStringList loose { env.addItem("Loose A", 5), env.addItem("Loose B", 0), env.addItem("Loose C", 12.25) };
    QStringList batched { env.addItem("Batched A", 0), env.addItem("Batched B", 3) };
    QHash<QString, QStringList> batchesOf;
    batchesOf[batched[0]] << env.addBatch(batched[0], "A1", 10) << env.addBatch(batched[0], "A2", 0);
    batchesOf[batched[1]] << env.addBatch(batched[1], "B1", 7.5); // the 3 become "OPENING"
    const QStringList items = loose + batched;
    const QStringList parties { env.customer, env.supplier };

    auto figures = [&] {
        QMap<QString, double> out;
        for (const Record &row : env.rows(env.client->from("items").select("id, current_stock")))
            out.insert("items/" + row.value("id").toString(), row.value("current_stock").toDouble());
        for (const Record &row : env.rows(env.client->from("batches").select("id, batch_stock")))
            out.insert("batches/" + row.value("id").toString(), row.value("batch_stock").toDouble());
        for (const Record &row : env.rows(env.client->from("parties").select("id, balance")))
            out.insert("parties/" + row.value("id").toString(), row.value("balance").toDouble());
        return out;
    };
    const QMap<QString, double> start = figures();

    const quint32 seed = 20261215;
    QRandomGenerator rng(seed);
    auto below = [&rng](int n) { return int(rng.bounded(n)); };
    QHash<QString, Decimal> tally;
    for (const QString &item : items)
        tally[item] = Decimal::fromStored(env.stock(item));

    struct Live
    {
        const DocumentKind *kind;
        QString id;
        QList<Line> lines;
    };
    QList<Live> live;
    QList<std::pair<QString, Decimal>> batchEdits; // batch, how far its stock was moved
    QList<Record> deletedBatches;
    QList<std::pair<QString, QString>> addedBatches; // item, batch
    const QList<const DocumentKind *> kinds { &invoiceKind(), &creditNoteKind(), &purchaseBillKind(),
        &debitNoteKind() };

    auto units = [&below] {
        return Decimal::fromStored(below(2) ? (1 + below(40)) / 8.0 : (1 + below(5000)) / 1000.0);
    };
    auto randomLines = [&](const DocumentKind &kind) {
        QList<Line> lines;
        for (int n = 1 + below(3); n > 0; --n) {
            const QString item = items[below(items.size())];
            const QStringList batches = batchesOf.value(item);
            const bool named = !kind.linesReceiveGoods && !batches.isEmpty() && below(5) != 0;
            lines << Line { item, named ? batches[below(batches.size())] : QString(), units() };
        }
        return lines;
    };
    auto count = [&](const DocumentKind &kind, const QList<Line> &lines, int sign) {
        for (const Line &l : lines)
            tally[l.item] = tally[l.item] + (sign * int(kind.stock) > 0 ? l.units : -l.units);
    };
    auto verifyTally = [&](int step) {
        for (const QString &item : items) {
            const Decimal held = Decimal::fromStored(env.stock(item));
            QVERIFY2(held == tally[item],
                qPrintable(QStringLiteral("step %1: %2 holds %3, tally %4")
                               .arg(step)
                               .arg(item)
                               .arg(held.toStored())
                               .arg(tally[item].toStored())));
            Decimal sum;
            const Records rows
                = env.rows(env.client->from("batches").select("batch_stock").eq("item_id", item));
            for (const Record &row : rows)
                sum = sum + Decimal::fromStored(row.value("batch_stock").toDouble());
            if (!rows.isEmpty())
                QVERIFY2(held == sum,
                    qPrintable(QStringLiteral("step %1: %2 holds %3, its batches %4")
                                   .arg(step)
                                   .arg(item)
                                   .arg(held.toStored())
                                   .arg(sum.toStored())));
        }
    };

    for (int step = 0; step < 160; ++step) {
        const int pick = below(100);
        if (pick < 40 || live.isEmpty()) {
            const DocumentKind &kind = *kinds[below(kinds.size())];
            const QList<Line> lines = randomLines(kind);
            live << Live { &kind, env.save(kind, lines), lines };
            count(kind, lines, 1);
        } else if (pick < 60) {
            Live &doc = live[below(live.size())];
            QList<Line> lines = randomLines(*doc.kind);
            if (doc.kind->linesReceiveGoods) {
                // As its editor loads it: a line kept names the batch it made.
                for (const Record &line : env.rows(env.client->from("purchase_bill_items")
                                                       .select("item_id, batch_id")
                                                       .eq("purchase_bill_id", doc.id))) {
                    if (below(2) == 0)
                        lines << Line { line.value("item_id").toString(), line.value("batch_id").toString(),
                            units() };
                }
            }
            env.save(*doc.kind, lines, doc.id);
            count(*doc.kind, doc.lines, -1);
            count(*doc.kind, lines, 1);
            doc.lines = lines;
        } else if (pick < 75) {
            const Live doc = live.takeAt(below(live.size()));
            env.remove(*doc.kind, doc.id);
            count(*doc.kind, doc.lines, -1);
        } else if (pick < 79) {
            // A batch added by hand, to a loose item too: what it held
            // outside batches becomes its "OPENING" batch.
            const QString item = items[below(items.size())];
            const Decimal stock = Decimal::fromInt(below(12));
            const Record row { { "company_id", env.company }, { "item_id", item },
                { "batch_no", QStringLiteral("H%1").arg(step) }, { "batch_stock", stock.toStored() } };
            const QString batch
                = awaitOrFail(items::addItemBatch(ownerIn(env.company), item, row), "add batch")
                      .value("id")
                      .toString();
            batchesOf[item] << batch;
            if (!batched.contains(item))
                batched << item;
            addedBatches << std::pair { item, batch };
            tally[item] = tally[item] + stock;
        } else if (pick < 85) {
            // A batch counted again by hand.
            const QString item = batched[below(batched.size())];
            if (batchesOf.value(item).isEmpty())
                continue;
            const QString batch = batchesOf[item][below(batchesOf[item].size())];
            const Decimal before = Decimal::fromStored(
                env.rows(env.client->from("batches").select("batch_stock").eq("id", batch))
                    .first()
                    .value("batch_stock")
                    .toDouble());
            const Decimal after = Decimal::fromInt(below(20));
            awaitOrFail(items::saveItemBatch(ownerIn(env.company), item, batch,
                            Record { { "batch_stock", after.toStored() } }),
                "batch edit");
            batchEdits << std::pair { batch, after - before };
            tally[item] = tally[item] + (after - before);
        } else if (pick < 93) {
            // A batch deleted: refused while a line names it.
            const QString item = batched[below(batched.size())];
            if (batchesOf.value(item).isEmpty())
                continue;
            const QString batch = batchesOf[item][below(batchesOf[item].size())];
            const Record row = env.rows(env.client->from("batches").select().eq("id", batch)).first();
            const auto failure = failureOf(items::deleteItemBatch(ownerIn(env.company), item, batch));
            if (failure) {
                QCOMPARE(failure->code(), QString("23503"));
                continue;
            }
            batchesOf[item].removeAll(batch);
            deletedBatches << row;
            tally[item] = tally[item] - Decimal::fromStored(row.value("batch_stock").toDouble());
        } else {
            // An item deleted from the product list and put back at once:
            // refused while a line names it, else every figure returns.
            const QString item = items[below(items.size())];
            const QMap<QString, double> before = figures();
            const Record row = env.rows(env.client->from("items").select().eq("id", item)).first();
            const auto deleted = outcomeOf(items::removeItem(ownerIn(env.company), row));
            if (deleted.error) {
                QCOMPARE(deleted.error->code(), QString("23503"));
            } else {
                awaitOrFail(items::restoreItem(ownerIn(env.company), *deleted.value), "restore");
            }
            QCOMPARE(figures(), before);
        }
        if (step % 10 == 0) {
            verifyTally(step);
            if (QTest::currentTestFailed())
                return;
        }
    }
    verifyTally(160);
    QVERIFY(start != figures());
    QVERIFY(!addedBatches.isEmpty());

    // Undone: documents newest first, deleted batches put back, counts
    // moved back.
    while (!live.isEmpty()) {
        const Live doc = live.takeLast();
        env.remove(*doc.kind, doc.id);
    }
    for (auto it = deletedBatches.rbegin(); it != deletedBatches.rend(); ++it)
        awaitOrFail(
            items::addItemBatch(ownerIn(env.company), it->value("item_id").toString(), *it), "batch back");
    for (auto it = batchEdits.rbegin(); it != batchEdits.rend(); ++it) {
        const Record row = env.rows(env.client->from("batches").select().eq("id", it->first)).first();
        const Decimal now = Decimal::fromStored(row.value("batch_stock").toDouble());
        awaitOrFail(items::saveItemBatch(ownerIn(env.company), row.value("item_id").toString(), it->first,
                        Record { { "batch_stock", (now - it->second).toStored() } }),
            "count back");
    }
    for (auto it = addedBatches.rbegin(); it != addedBatches.rend(); ++it)
        awaitOrFail(items::deleteItemBatch(ownerIn(env.company), it->first, it->second), "added batch gone");
    const QMap<QString, double> end = figures();
    for (auto it = start.begin(); it != start.end(); ++it)
        QVERIFY2(end.value(it.key()) == it.value(),
            qPrintable(QStringLiteral("%1: %2 became %3 (seed %4)")
                           .arg(it.key())
                           .arg(it.value())
                           .arg(end.value(it.key()))
                           .arg(seed)));
    // Besides the start's batches only an "OPENING" batch may stay, holding
    // what a loose item held before its first purchase.
    for (const Record &row :
        env.rows(env.client->from("batches").select("id, item_id, batch_no, batch_stock"))) {
        if (start.contains("batches/" + row.value("id").toString()))
            continue;
        QCOMPARE(row.value("batch_no").toString(), QString("OPENING"));
        QCOMPARE(
            row.value("batch_stock").toDouble(), start.value("items/" + row.value("item_id").toString()));
    }
}

QTEST_GUILESS_MAIN(TestStockPaths)
#include "test_stock_paths.moc"
