// Shops whose series were numbered before their counters were kept (or by
// a program that kept none) get a counter for each series their history
// holds when the steps run, and every counter ends at the highest number its
// prefix holds (the company's own prefix where its settings keep one), read
// as a proposal reads it: the digits right after "<prefix>-", whatever
// follows them. A counter already counted is raised, never lowered; a series
// the history does not hold gets none.
#include "backend_fixture.h"

#include "backend/schema.h"
#include "core/documents/document_numbers.h"

#include <QtTest>

#include <algorithm>

using namespace sorvik::backend;
using sorvik::test::await;

namespace {

QList<SchemaStep> stepsBeforeCounterFills()
{
    QList<SchemaStep> before;
    for (const SchemaStep &step : schemaSteps()) {
        if (std::any_of(step.changes.cbegin(), step.changes.cend(),
                [](const SchemaChange &change) { return std::holds_alternative<NumberCounterFill>(change); }))
            break;
        before << step;
    }
    return before;
}

QString insertNumbered(BackendClient &client, const QString &table, const Record &row)
{
    return await(client.from(table).insert(row).select(QStringLiteral("id")).single())
        .value(QStringLiteral("id"))
        .toString();
}

// The n-th moment of the history (n below 600), one minute apart.
QString moment(int n)
{
    return QStringLiteral("2026-01-01T%1:%2:00.000Z")
        .arg(9 + n / 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestNumberCountersStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upgradeCountsEachSeriesOfTheHistory()
    {
        const QList<SchemaStep> before = stepsBeforeCounterFills();
        QVERIFY(before.size() < schemaSteps().size());
        sorvik::test::UpgradedDatabase database(before);
        std::shared_ptr<BackendClient> older = database.older();
        const QString asha
            = insertNumbered(*older, QStringLiteral("companies"), { { "name", "Asha Traders" } });
        const QString bina
            = insertNumbered(*older, QStringLiteral("companies"), { { "name", "Bina Stores" } });
        insertNumbered(
            *older, QStringLiteral("bill_settings"), { { "company_id", asha }, { "bill_prefix", "SB" } });
        int at = 0;
        const auto document = [&](const QString &table, const QString &company, const QString &column,
                                  const QString &number, const Record &more = {}) {
            Record row = more;
            row.insert(QStringLiteral("company_id"), company);
            row.insert(column, number);
            row.insert(QStringLiteral("created_at"), moment(++at));
            insertNumbered(*older, table, row);
        };
        const QString bills = QStringLiteral("sale_bills");
        const QString billNumber = QStringLiteral("bill_number");
        const QString returnNumber = QStringLiteral("return_number");
        // Asha's own prefix, where a form with letters after the digits
        // counts by its digits; another prefix and another case are not its
        // numbers.
        for (const char *number : { "SB-5", "SB-242A", "SB-12", "SB-7", "INV-900", "sb-400" })
            document(bills, asha, billNumber, QString::fromLatin1(number));
        // Bina's default prefix: the oldest number is the highest.
        document(bills, bina, billNumber, QStringLiteral("INV-99"));
        for (int n = 1; n <= 60; ++n)
            document(bills, bina, billNumber, QStringLiteral("INV-%1").arg(n));
        // Credit notes under a counter not yet counted; debit notes under one
        // counted below the highest, which rises; invoices under one above.
        for (const char *number : { "CR-3", "CR-9" })
            document(QStringLiteral("sales_returns"), asha, returnNumber, QString::fromLatin1(number));
        document(QStringLiteral("purchase_returns"), asha, returnNumber, QStringLiteral("DR-55"));
        const QString counters = QStringLiteral("document_number_counters");
        insertNumbered(*older, counters,
            { { "company_id", asha }, { "series", "sales_returns" }, { "prefix", "CR" },
                { "last_number", QJsonValue() } });
        insertNumbered(*older, counters,
            { { "company_id", asha }, { "series", "purchase_returns" }, { "prefix", "DR" },
                { "last_number", 40 } });
        insertNumbered(*older, counters,
            { { "company_id", asha }, { "series", "sale_bills" }, { "prefix", "INV" },
                { "last_number", 1000 } });
        // Purchase bills: each supplier's own numbers, one series.
        for (const char *supplier : { "Mehta Supplies", "Ravi Agencies" }) {
            const QString party = insertNumbered(*older, QStringLiteral("parties"),
                { { "company_id", asha }, { "party_name", QString::fromLatin1(supplier) } });
            document(QStringLiteral("purchase_bills"), asha, billNumber,
                at % 2 ? QStringLiteral("PUR-8") : QStringLiteral("PUR-9"), { { "party_id", party } });
        }
        older.reset();

        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        QStringList counted;
        for (const Record &row : await(current->from(counters)
                                           .select(QStringLiteral("company_id, series, prefix, last_number"))
                                           .execute()))
            counted << QStringLiteral("%1 %2 %3 %4")
                           .arg(row.value("company_id").toString() == asha ? "Asha" : "Bina",
                               row.value("series").toString(), row.value("prefix").toString(),
                               row.value("last_number").isNull()
                                   ? QStringLiteral("uncounted")
                                   : QString::number(row.value("last_number").toInteger()));
        counted.sort();
        QCOMPARE(counted,
            (QStringList { "Asha purchase_bills PUR 9", "Asha purchase_returns DR 55",
                "Asha sale_bills INV 1000", "Asha sale_bills SB 242", "Asha sales_returns CR 9",
                "Bina sale_bills INV 99" }));

        sorvik::backend::setBackend(current);
        const sorvik::documents::NumberSeries series { bills, billNumber, QStringLiteral("SB"), 1 };
        QCOMPARE(await(sorvik::documents::proposeNumber(series, asha)), QStringLiteral("SB-243"));
        sorvik::backend::setBackend(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestNumberCountersStep)
#include "test_number_counters_step.moc"
