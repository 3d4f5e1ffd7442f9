// Document lines carry their document's company and date, kept by the
// database: a line takes them when written or moved, follows its document's
// changes, cannot be given others, and lines written before the step that
// added the columns are filled when it runs.
#include "backend_fixture.h"

#include "backend/schema.h"

#include <QtTest>

#include <algorithm>

using namespace sorvik::backend;
using sorvik::test::await;

namespace {

// One kind of document and its lines, as the schema names them.
struct Kind
{
    QString documents;
    QString lines;
    QString parentKey;
    QString date;
    QString firstDate; // as each kind stores its date
    QString secondDate;
};

QList<Kind> kinds()
{
    return {
        { "sale_bills", "sale_bill_items", "sale_bill_id", "bill_date", "2026-03-31T23:30:00.000",
            "2026-04-02T09:15:00.000" },
        { "sales_returns", "sales_return_items", "return_id", "return_date", "2026-03-31T10:00:00.000",
            "2026-05-01T10:00:00.000" },
        { "purchase_bills", "purchase_bill_items", "purchase_bill_id", "bill_date", "2026-03-31",
            "2026-04-01" },
        { "purchase_returns", "purchase_return_items", "return_id", "return_date", "2026-01-15T08:00:00.000",
            "2026-02-15T08:00:00.000" },
    };
}

const QString kCompany = QStringLiteral("company_id");

QString insertRow(BackendClient &client, const QString &table, const Record &row)
{
    const Record written = await(client.from(table).insert(row).select(QStringLiteral("id")).single());
    return written.value(QStringLiteral("id")).toString();
}

QString addCompany(BackendClient &client, const QString &name)
{
    return insertRow(client, QStringLiteral("companies"), { { QStringLiteral("name"), name } });
}

QString addDocument(BackendClient &client, const Kind &kind, const QString &company, const QString &date)
{
    return insertRow(client, kind.documents,
        { { kCompany, company }, { kind.date, date }, { QStringLiteral("total_amount"), 100.0 } });
}

// A line as a writer that knows nothing of the copies would write it; the
// purchase bill's lines must name a company, so they name `company`.
QString addLine(BackendClient &client, const Kind &kind, const QString &document, const QString &company)
{
    Record row { { kind.parentKey, document }, { QStringLiteral("quantity"), 3.0 } };
    if (kind.lines == QLatin1String("purchase_bill_items"))
        row.insert(kCompany, company);
    return insertRow(client, kind.lines, row);
}

Record line(BackendClient &client, const Kind &kind, const QString &id)
{
    return await(client.from(kind.lines).select(QStringLiteral("*")).eq(QStringLiteral("id"), id).single());
}

// The company and date a line carries, "company | date".
QString carried(BackendClient &client, const Kind &kind, const QString &id)
{
    const Record row = line(client, kind, id);
    return row.value(kCompany).toString() + QStringLiteral(" | ") + row.value(kind.date).toString();
}

QString expected(const QString &company, const QString &date)
{
    return company + QStringLiteral(" | ") + date;
}

// The ids of a company's lines dated within [from, to], read by the new columns alone.
QStringList periodLines(
    BackendClient &client, const Kind &kind, const QString &company, const QString &from, const QString &to)
{
    const Records rows = await(client.from(kind.lines)
                                   .select(QStringLiteral("id"))
                                   .eq(kCompany, company)
                                   .gte(kind.date, from)
                                   .lte(kind.date, to)
                                   .execute());
    QStringList ids;
    for (const Record &row : rows)
        ids << row.value(QStringLiteral("id")).toString();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QStringList sortedIds(QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<SchemaStep> stepsBefore(int version)
{
    QList<SchemaStep> steps;
    for (const SchemaStep &step : schemaSteps()) {
        if (step.version < version)
            steps << step;
    }
    return steps;
}

} // namespace

class TestLineCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesFollowTheirDocument_data()
    {
        QTest::addColumn<int>("kind");
        const QList<Kind> all = kinds();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all.at(i).lines)) << i;
    }

    void linesFollowTheirDocument()
    {
        QFETCH(int, kind);
        const Kind k = kinds().at(kind);
        QTemporaryDir dir;
        const auto client = sorvik::test::openTestBackend(dir.path(), schemaSteps());
        const QString shop = addCompany(*client, QStringLiteral("Asha Traders"));
        const QString other = addCompany(*client, QStringLiteral("Other Shop"));

        const QString document = addDocument(*client, k, shop, k.firstDate);
        const QString first = addLine(*client, k, document, other);
        const QString second = addLine(*client, k, document, other);
        QCOMPARE(carried(*client, k, first), expected(shop, k.firstDate));
        QCOMPARE(carried(*client, k, second), expected(shop, k.firstDate));

        // The lines read back by an insert carry the copies already.
        const Record written = await(
            client->from(k.lines)
                .insert(Record { { k.parentKey, document }, { kCompany, other }, { k.date, k.secondDate } })
                .select(QStringLiteral("*"))
                .single());
        QCOMPARE(written.value(kCompany).toString(), shop);
        QCOMPARE(written.value(k.date).toString(), k.firstDate);
        const QString third = written.value(QStringLiteral("id")).toString();

        // A period's lines by company and date: the document's date moves them
        // from one month to the next.
        const QString marchStart = k.firstDate.left(8) + QStringLiteral("01");
        const QString marchEnd = k.firstDate;
        QCOMPARE(periodLines(*client, k, shop, marchStart, marchEnd), sortedIds({ first, second, third }));
        await(client->from(k.documents)
                  .update(Record { { k.date, k.secondDate } })
                  .eq(QStringLiteral("id"), document)
                  .execute());
        for (const QString &id : { first, second, third })
            QCOMPARE(carried(*client, k, id), expected(shop, k.secondDate));
        QVERIFY(periodLines(*client, k, shop, marchStart, marchEnd).isEmpty());

        // A change beside the copied columns leaves them; a change of company moves them.
        await(client->from(k.documents)
                  .update(Record { { QStringLiteral("notes"), QStringLiteral("edited") } })
                  .eq(QStringLiteral("id"), document)
                  .execute());
        QCOMPARE(carried(*client, k, first), expected(shop, k.secondDate));
        await(client->from(k.documents)
                  .update(Record { { kCompany, other } })
                  .eq(QStringLiteral("id"), document)
                  .execute());
        QCOMPARE(carried(*client, k, first), expected(other, k.secondDate));

        // A line cannot be given values of its own.
        await(client->from(k.lines)
                  .update(Record { { kCompany, shop }, { k.date, k.firstDate } })
                  .eq(QStringLiteral("id"), first)
                  .execute());
        QCOMPARE(carried(*client, k, first), expected(other, k.secondDate));

        // A line moved to another document takes that one's values; the
        // lines left behind keep theirs.
        const QString later = addDocument(*client, k, shop, k.firstDate);
        await(client->from(k.lines)
                  .update(Record { { k.parentKey, later } })
                  .eq(QStringLiteral("id"), second)
                  .execute());
        QCOMPARE(carried(*client, k, second), expected(shop, k.firstDate));
        QCOMPARE(carried(*client, k, third), expected(other, k.secondDate));

        // Inside a transaction that rolls back, the copies go back too.
        std::unique_ptr<Transaction> transaction = await(client->begin());
        await(transaction->from(k.documents)
                  .update(Record { { k.date, k.firstDate } })
                  .eq(QStringLiteral("id"), document)
                  .execute());
        const Record inside = await(
            transaction->from(k.lines).select(QStringLiteral("*")).eq(QStringLiteral("id"), third).single());
        QCOMPARE(inside.value(k.date).toString(), k.firstDate);
        await(transaction->rollback());
        QCOMPARE(carried(*client, k, third), expected(other, k.secondDate));
    }

    // Lines written before the columns existed are filled when the step runs,
    // and follow their document from then on.
    void upgradeFillsExistingLines()
    {
        const QList<SchemaStep> before = stepsBefore(4);
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();

        struct Written
        {
            Kind kind;
            QString company;
            QString document;
            QStringList lines;
        };
        QList<Written> written;
        const QString shop = addCompany(*older, QStringLiteral("Asha Traders"));
        const QString other = addCompany(*older, QStringLiteral("Other Shop"));
        for (const Kind &kind : kinds()) {
            for (const QString &company : { shop, other }) {
                Written document { kind, company, addDocument(*older, kind, company, kind.firstDate), {} };
                for (int i = 0; i < 3; ++i)
                    document.lines << addLine(*older, kind, document.document, company);
                written << document;
            }
        }
        // A document without lines, and the step's columns not there yet.
        addDocument(*older, kinds().first(), shop, kinds().first().firstDate);
        const auto early = sorvik::test::outcomeOf(older->from(QStringLiteral("sale_bill_items"))
                                                       .select(QStringLiteral("id"))
                                                       .eq(kCompany, shop)
                                                       .execute());
        QVERIFY(early.error);
        older.reset();
        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        for (const Written &document : std::as_const(written)) {
            for (const QString &id : document.lines)
                QCOMPARE(carried(*current, document.kind, id),
                    expected(document.company, document.kind.firstDate));
            QCOMPARE(periodLines(*current, document.kind, document.company, document.kind.firstDate.left(10),
                         document.kind.firstDate),
                sortedIds(document.lines));
        }
        const Written &first = written.first();
        await(current->from(first.kind.documents)
                  .update(Record { { first.kind.date, first.kind.secondDate } })
                  .eq(QStringLiteral("id"), first.document)
                  .execute());
        for (const QString &id : first.lines)
            QCOMPARE(carried(*current, first.kind, id), expected(first.company, first.kind.secondDate));
    }
};

QTEST_GUILESS_MAIN(TestLineCopies)
#include "test_line_copies.moc"
