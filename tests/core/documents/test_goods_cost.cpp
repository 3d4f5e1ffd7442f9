// What an invoice's and a credit note's goods cost, kept on the document:
// priced at the save from the batches it names, rounded once per document,
// and priced again when a batch's purchase price changes through the batch
// owner, with the kept totals per month and party following; on the backend
// under test (the embedded one, or a throwaway PostgreSQL database).
#include "backend/schema.h"
#include "backend_fixture.h"
#include "core/documents/document_save.h"
#include "core/documents/sales_kinds.h"
#include "core/items/batch_writes.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::test;
using backend::Record;

namespace {

struct CostLine
{
    QString batch; // "" for none
    const char *quantity;
    const char *free;
};

struct CostEnv
{
    QTemporaryDir dir;
    std::shared_ptr<backend::BackendClient> client = openTestBackend(dir.path(), backend::schemaSteps());
    QString company;
    QString customer;
    QString item;
    QString first; // bought at ₹10
    QString second; // bought at ₹2.50
    int numbers = 0;

    CostEnv()
    {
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

    QString insert(const char *table, const Record &row)
    {
        return awaitOrFail(
            client->from(QString::fromLatin1(table)).insert(row).select("id").single(), "insert")
            .value("id")
            .toString();
    }
    QString batch(const char *number, double price)
    {
        const Record row { { "company_id", company }, { "item_id", item }, { "batch_no", number },
            { "batch_stock", 100.0 }, { "purchase_price", price } };
        return awaitOrFail(items::addItemBatch(item, row), "add batch").value("id").toString();
    }
    QString save(const DocumentKind &kind, const QList<CostLine> &lines)
    {
        DocumentDraft d;
        d.companyId = company;
        d.partyId = customer;
        d.number = QStringLiteral("N-%1").arg(++numbers);
        d.date = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        for (const CostLine &l : lines) {
            DocumentLine line;
            line.itemId = item;
            if (!l.batch.isEmpty())
                line.batchId = l.batch;
            line.quantity = *Decimal::parse(QString::fromLatin1(l.quantity));
            line.freeQuantity = *Decimal::parse(QString::fromLatin1(l.free));
            line.unitPrice = Decimal::fromInt(50);
            line.total = lineTotal(line.quantity, line.unitPrice);
            d.lines << line;
        }
        return awaitOrFail(saveDocument(kind, d), "save").id;
    }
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
        QTest::addColumn<qint64>("mixed"); // the costs after the edit, in paise
        QTest::addColumn<qint64>("secondOnly");
        QTest::addColumn<qint64>("note");
        // Saved: mixed 4 × 10 + 2 × 2.50 = 45.00, second only 2.50, note 10.00.
        QTest::newRow("first batch cheaper")
            << true << "purchase_price" << 0.333 << qint64(633) << qint64(250) << qint64(33);
        QTest::newRow("a tie rounds away from zero")
            << false << "purchase_price" << 1.005 << qint64(4201) << qint64(101) << qint64(1000);
        QTest::newRow("price to nothing")
            << true << "purchase_price" << 0.0 << qint64(500) << qint64(250) << qint64(0);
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
        QCOMPARE(env.keptInvoiceCost(), paise(4750));

        Record change;
        change.insert(column, value);
        awaitOrFail(items::saveItemBatch(env.item, firstBatch ? env.first : env.second, change), "edit");
        QCOMPARE(env.cost(invoiceKind(), both), paise(mixed));
        QCOMPARE(env.cost(invoiceKind(), alone), paise(secondOnly));
        QCOMPARE(env.cost(creditNoteKind(), back), paise(note));
        QCOMPARE(env.keptInvoiceCost(), paise(mixed) + paise(secondOnly));
    }
};

QTEST_GUILESS_MAIN(TestGoodsCost)
#include "test_goods_cost.moc"
