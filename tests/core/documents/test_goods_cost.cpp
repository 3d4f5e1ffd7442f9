// What an invoice's and a credit note's goods cost, kept on the document:
// priced at the save from the batches it names, rounded once per document,
// and priced again when a batch's purchase price changes through the batch
// owner, with the kept totals per month and party following; on the backend
// under test (the embedded one, or a throwaway PostgreSQL database). On the
// server, price edits beside edits of the bills they price never deadlock.
#include "backend/schema.h"
#include "backend_fixture.h"
#include "core/documents/document_save.h"
#include "core/documents/sales_kinds.h"
#include "core/items/batch_writes.h"
#include "support/owner_session.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::test;
using backend::Record;

namespace {

// One line of a bill to save. Both figures must be text that Decimal::parse accepts, since draft()
// dereferences the result unchecked; in the race they must also be whole numbers, because the
// check there reads them as integers.
struct CostLine
{
    QString batch; // "" for none
    const char *quantity;
    const char *free;
};

// A company with one customer, one item and two priced batches, plus helpers to save bills and
// read back their costs. It installs its client as the global backend for as long as it lives, so
// two of these must not overlap.
struct CostEnv
{
    // Declared before the client because the client may be opened inside this folder; members are
    // destroyed in reverse order, so the folder also outlives it.
    QTemporaryDir dir;
    std::shared_ptr<backend::BackendClient> client;
    QString company;
    QString customer;
    QString item;
    QString first; // bought at ₹10
    QString second; // bought at ₹2.50
    // save() and editBills() both count this up, so no two bills of one environment share a
    // number.
    int numbers = 0;

    explicit CostEnv(std::shared_ptr<backend::BackendClient> on = nullptr)
        : client(on ? std::move(on) : openTestBackend(dir.path(), backend::schemaSteps()))
    {
        // Must come before the batches are added: items::addItemBatch is handed no client and
        // works on the installed one.
        backend::setBackend(client);
        company = insert("companies", Record { { "name", "Sharma Traders" } });
        customer = insert("parties",
            Record { { "company_id", company }, { "party_name", "Ravi" }, { "party_type", "Customer" },
                { "balance", 0.0 } });
        item = insert("items", Record { { "company_id", company }, { "name", "Syrup" } });
        first = batch("A", 10);
        second = batch("B", 2.5);
    }
    ~CostEnv() { backend::setBackend(nullptr); }

    // Writes through the client directly, with no saver in between, and returns the new row's id.
    QString insert(const char *table, const Record &row)
    {
        return awaitOrFail(
            client->from(QString::fromLatin1(table)).insert(row).select("id").single(), "insert")
            .value("id")
            .toString();
    }
    // Adds the batch through the batch owner, unlike the plain rows above. The stock of 100 is far
    // more than the bills of the first test sell.
    QString batch(const char *number, double price)
    {
        const Record row { { "company_id", company }, { "item_id", item }, { "batch_no", number },
            { "batch_stock", 100.0 }, { "purchase_price", price } };
        return awaitOrFail(items::addItemBatch(ownerIn(company), item, row), "add batch")
            .value("id")
            .toString();
    }
    // Saves a new bill and returns its id. Afterwards `numbers` still holds this bill's number,
    // which the race setup relies on.
    QString save(const DocumentKind &kind, const QList<CostLine> &lines)
    {
        return awaitOrFail(
            saveDocument(ownerIn(company), kind, draft(lines, QStringLiteral("N-%1").arg(++numbers))), "save")
            .id;
    }
    // Builds an unsaved draft with no id, so saving it makes a new bill; editBills() sets the id
    // to turn it into an edit. Each line sells at ₹50, far from either batch's starting price, so
    // a cost taken from the sale price would stand out.
    DocumentDraft draft(const QList<CostLine> &lines, const QString &number)
    {
        DocumentDraft d;
        d.companyId = company;
        d.partyId = customer;
        d.number = number;
        d.date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        for (const CostLine &l : lines) {
            DocumentLine line;
            line.itemId = item;
            if (!l.batch.isEmpty())
                line.batchId = l.batch;
            line.quantity = *Decimal::parse(QString::fromLatin1(l.quantity));
            line.freeQuantity = *Decimal::parse(QString::fromLatin1(l.free));
            line.unitPrice = Decimal::fromInt(50);
            // Derived from the line's own figures because the saver refuses a total that is not
            // quantity × price.
            line.total = lineTotal(line.quantity, line.unitPrice);
            d.lines << line;
        }
        return d;
    }
    // Reads the cost kept on the bill's header row; the kind says which table and column hold it.
    // Nothing is worked out here, so a stale cost shows up as it is.
    Money cost(const DocumentKind &kind, const QString &id)
    {
        return Money::fromStored(
            awaitOrFail(client->from(kind.headerTable).select(kind.costColumn).eq("id", id).single(), "cost")
                .value(kind.costColumn)
                .toDouble());
    }
    // What the kept totals of the invoices hold as their cost.
    Money keptInvoiceCost()
    {
        // Sums over all months and parties of the company. The column is in paise, so the sum goes
        // through fromPaise, not fromStored as in cost().
        const Record sum = awaitOrFail(client->from("sale_party_month_totals")
                                           .select("c:cost_paise.sum()")
                                           .eq("company_id", company)
                                           .single(),
            "kept");
        return Money::fromPaise(qint64(sum.value("c").toDouble()));
    }
};

Money paise(qint64 value)
{
    return Money::fromPaise(value);
}

// A bill of the race below and the lines it was last saved with.
struct RacedBill
{
    // The test compares this by address with &invoiceKind(), so it must point at the object the
    // kind function returns, not at a copy.
    const DocumentKind *kind;
    QString id;
    QString number;
    QList<CostLine> lines;
};

// Prices in thousandths of a rupee; units are whole.
const qint64 kRacePrices[] = { 10000, 2500, 333, 1005, 7777, 0, 12345 };

// Edits one batch's price after another on its own connection. It is the only writer of prices, so
// `last` ends up holding what each batch finally costs. The pointers must stay valid until the
// task has finished.
QCoro::Task<void> editPrices(CostEnv *env, std::shared_ptr<backend::BackendClient> on, quint32 seed,
    int edits, QHash<QString, qint64> *last)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < edits; ++i) {
        const QString batch = random.bounded(2) ? env->first : env->second;
        const qint64 milli = kRacePrices[random.bounded(int(std::size(kRacePrices)))];
        Record change;
        change.insert("purchase_price", double(milli) / 1000);
        // The installed backend is global, and another racer may have swapped it while this one
        // was suspended. Set it again in each round, with no co_await between here and the save.
        backend::setBackend(on); // the save begins on the connection installed now
        co_await items::saveItemBatch(ownerIn(env->company), env->item, batch, change);
        // Noted only once the save has finished, so the map never runs ahead of the stored price.
        last->insert(batch, milli);
    }
}

// Saves new bills and edits its own ones (so their last lines are known).
QCoro::Task<void> editBills(CostEnv *env, std::shared_ptr<backend::BackendClient> on, quint32 seed, int edits,
    QList<RacedBill> *bills)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < edits; ++i) {
        const bool added = random.bounded(4) == 0;
        // Needs a list that is not empty, which the test ensures by giving each racer three bills.
        // The index stays right while the save is suspended, because no other racer touches this
        // list.
        const int at = added ? -1 : random.bounded(int(bills->size()));
        RacedBill bill = added ? RacedBill { random.bounded(3) ? &invoiceKind() : &creditNoteKind(),
            QString(), QStringLiteral("N-%1").arg(++env->numbers), {} }
                               : bills->at(at);
        // Each batch is named two times in three, so an edit can add, drop or change a line. Both
        // are left out about once in nine rounds, which the fallback below covers with a single
        // line.
        QList<CostLine> lines;
        for (const QString &batch : { env->first, env->second }) {
            if (random.bounded(3) > 0)
                lines.append({ batch, random.bounded(2) ? "1" : "2",
                    bill.kind->linesCarryFreeQuantity && random.bounded(2) ? "1" : "0" });
        }
        if (lines.isEmpty())
            lines.append({ env->first, "1", "0" });
        DocumentDraft draft = env->draft(lines, bill.number);
        // With the id set the save replaces the bill's lines; the number stays the one the bill
        // was first saved with.
        if (!added)
            draft.id = bill.id;
        backend::setBackend(on);
        const SavedDocument saved = co_await saveDocument(ownerIn(env->company), *bill.kind, draft);
        // Kept only after the save, so the list describes bills as they are stored.
        bill.lines = lines;
        if (added) {
            bill.id = saved.id;
            bills->append(bill);
        } else {
            (*bills)[at] = bill;
        }
    }
}

} // namespace

class TestGoodsCost : public QObject
{
    Q_OBJECT

private slots:
    void batchEditsPriceTheirDocumentsAgain_data()
    {
        QTest::addColumn<bool>("firstBatch"); // which batch is edited
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("value");
        // In the first row 4 × 0.333 + 2 × 2.50 = 6.332 gives 633 paise. A price rounded first to
        // 0.33 would give 632.
        QTest::addColumn<qint64>("mixed"); // the costs after the edit, in paise
        QTest::addColumn<qint64>("secondOnly");
        QTest::addColumn<qint64>("note");
        // Saved: mixed 4 × 10 + 2 × 2.50 = 45.00, second only 2.50, note 10.00.
        QTest::newRow("first batch cheaper")
            << true << "purchase_price" << 0.333 << qint64(633) << qint64(250) << qint64(33);
        // The single unit at 1.005 is the tie and becomes 1.01. The mixed bill is 40.00 + 2 ×
        // 1.005 = 42.01; rounding each unit first would give 42.02. As a double 1.005 lies just
        // under the tie, so rounding the raw double would give 1.00.
        QTest::newRow("a tie rounds away from zero")
            << false << "purchase_price" << 1.005 << qint64(4201) << qint64(101) << qint64(1000);
        QTest::newRow("price to nothing")
            << true << "purchase_price" << 0.0 << qint64(500) << qint64(250) << qint64(0);
        // The edit leaves the purchase price out, so each cost must stay as saved.
        QTest::newRow("no price in the edit")
            << false << "mrp" << 99.0 << qint64(4500) << qint64(250) << qint64(1000);
    }

    void batchEditsPriceTheirDocumentsAgain()
    {
        QFETCH(bool, firstBatch);
        QFETCH(QString, column);
        QFETCH(double, value);
        QFETCH(qint64, mixed);
        QFETCH(qint64, secondOnly);
        QFETCH(qint64, note);
        CostEnv env;
        // Free units cost too; a line without a batch costs nothing.
        const QString both = env.save(
            invoiceKind(), { { env.first, "3", "1" }, { env.second, "2", "0" }, { QString(), "5", "0" } });
        const QString alone = env.save(invoiceKind(), { { env.second, "1", "0" } });
        const QString back = env.save(creditNoteKind(), { { env.first, "1", "0" } });
        QCOMPARE(env.cost(invoiceKind(), both), paise(4500));
        QCOMPARE(env.cost(invoiceKind(), alone), paise(250));
        QCOMPARE(env.cost(creditNoteKind(), back), paise(1000));
        // 45.00 + 2.50: the credit note's 10.00 is not part of the invoices' totals.
        QCOMPARE(env.keptInvoiceCost(), paise(4750));

        Record change;
        change.insert(column, value);
        awaitOrFail(
            items::saveItemBatch(ownerIn(env.company), env.item, firstBatch ? env.first : env.second, change),
            "edit");
        QCOMPARE(env.cost(invoiceKind(), both), paise(mixed));
        QCOMPARE(env.cost(invoiceKind(), alone), paise(secondOnly));
        QCOMPARE(env.cost(creditNoteKind(), back), paise(note));
        // The kept total must move by the same paise as the bills, so it is compared with the sum
        // of their rounded costs.
        QCOMPARE(env.keptInvoiceCost(), paise(mixed) + paise(secondOnly));
    }

    // Three connections at once: one edits the batches' prices, two edit
    // and save invoices and credit notes naming them. No deadlock on the server,
    // and every bill keeps the cost of its last lines at the last prices.
    void priceEditsBesideBillEditsNeverDeadlock()
    {
        if (!onServer())
            QSKIP("several connections need the server");
        const QString database = emptiedServerDatabase(backend::schemaSteps());
        const QString uri = PostgresCluster::shared()->uri(database);
        std::vector<std::shared_ptr<backend::BackendClient>> connections;
        for (int i = 0; i < 3; ++i)
            connections.push_back(await(backend::postgres::PostgresBackend::connect(uri)));
        CostEnv env(connections.front());
        // Separate lists mean no bill is edited by both racers, so the last lines of each are
        // known without asking the server.
        QList<RacedBill> bills[2]; // each bill racer's own
        for (int i = 0; i < 6; ++i) {
            // Bills 2 and 5 are credit notes and land in different lists, so each racer starts
            // with two invoices and one credit note.
            const DocumentKind &kind = i % 3 == 2 ? creditNoteKind() : invoiceKind();
            const QList<CostLine> lines { { env.first, "1", "0" }, { env.second, "1", "0" } };
            // Braces evaluate from left to right, so env.numbers is already the number env.save()
            // has just used.
            bills[i % 2].append(
                { &kind, env.save(kind, lines), QStringLiteral("N-%1").arg(env.numbers), lines });
        }
        // Thousandths of a rupee, matching the prices CostEnv gave the batches, in case one is
        // never edited.
        QHash<QString, qint64> prices { { env.first, 10000 }, { env.second, 2500 } };
        // The server is shared between tests, so only what is logged from here on counts.
        const qint64 logBefore = PostgresCluster::shared()->log().size();

        constexpr int kEdits = 25;
        std::vector<QCoro::Task<void>> racers;
        // A QCoro task starts running when it is called, so all three are under way before the
        // first is awaited. The seeds are fixed: each racer draws the same random numbers on every
        // run, though the interleaving may differ.
        racers.push_back(editPrices(&env, connections[0], 7, kEdits, &prices));
        racers.push_back(editBills(&env, connections[1], 11, kEdits, &bills[0]));
        racers.push_back(editBills(&env, connections[2], 13, kEdits, &bills[1]));
        for (QCoro::Task<void> &racer : racers)
            awaitOrFail(std::move(racer), "race");
        // The racer that ran last left its own connection installed.
        backend::setBackend(env.client);

        // The log is read as well as the results, so a deadlock would show even if the save had
        // recovered from it.
        const QByteArray written = PostgresCluster::shared()->log(logBefore);
        QVERIFY2(!written.contains("deadlock detected"), written.constData());

        Money invoices;
        for (const RacedBill &bill : bills[0] + bills[1]) {
            // Summed unrounded over the whole bill, so the expected cost is rounded once, as the
            // stored one is.
            qint64 milli = 0;
            for (const CostLine &line : bill.lines) {
                qint64 units = QByteArray(line.quantity).toLongLong();
                if (bill.kind->linesCarryFreeQuantity)
                    units += QByteArray(line.free).toLongLong();
                milli += units * prices.value(line.batch);
            }
            // 1005 becomes 1010 / 10 = 101 paise and 333 becomes 338 / 10 = 33. Adding 5 before
            // the integer division is right only because no price is negative.
            const Money expected = paise((milli + 5) / 10); // half a paisa rounds up
            QCOMPARE(env.cost(*bill.kind, bill.id), expected);
            if (bill.kind == &invoiceKind())
                invoices = invoices + expected;
        }
        QCOMPARE(env.keptInvoiceCost(), invoices);
    }
};

QTEST_GUILESS_MAIN(TestGoodsCost)
#include "test_goods_cost.moc"
