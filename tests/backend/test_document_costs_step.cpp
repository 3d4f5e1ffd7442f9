// Invoices and credit notes written before their cost of goods was kept get
// it when the step runs, each rounded once per document from its lines and
// its batches' prices, and the kept totals per month and party count them;
// a later change of a document's figures moves those totals.
#include "backend_fixture.h"

#include "backend/schema.h"

#include <QtTest>

using namespace sorvik::backend;
using sorvik::test::await;

namespace {

const QString kCostId = QStringLiteral("id");

// Inserts one row and returns the id the backend gave it, read back by the same request, so a
// later row can refer to it as parent, party, item or batch.
QString insertCostRow(BackendClient &client, const QString &table, const Record &row)
{
    return await(client.from(table).insert(row).select(kCostId).single()).value(kCostId).toString();
}

// Keeps the steps numbered below 17. The rest, step 17 and whatever is numbered above it, are left
// for the upgrade, so a new later step needs no change here.
QList<SchemaStep> stepsBeforeCosts()
{
    QList<SchemaStep> steps;
    for (const SchemaStep &step : schemaSteps()) {
        if (step.version < 17)
            steps << step;
    }
    return steps;
}

double stored(BackendClient &client, const QString &table, const QString &id, const QString &column)
{
    return await(client.from(table).select(column).eq(kCostId, id).single()).value(column).toDouble();
}

// The kept row of a party and month: "count amount tax cost" in paise.
QString kept(BackendClient &client, const QString &table, const QString &party, const QString &month)
{
    const Record row = await(client.from(table)
                                 .select(QStringLiteral("row_count, amount_paise, tax_paise, cost_paise"))
                                 .eq(QStringLiteral("party_id"), party)
                                 .eq(QStringLiteral("month"), month)
                                 .single());
    // One string carries all four figures, so a single comparison checks them together and a
    // failure prints the whole row. The order must match the expected strings: count, amount, tax,
    // cost.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(row.value(QStringLiteral("row_count")).toInteger())
        .arg(row.value(QStringLiteral("amount_paise")).toInteger())
        .arg(row.value(QStringLiteral("tax_paise")).toInteger())
        .arg(row.value(QStringLiteral("cost_paise")).toInteger());
}

} // namespace

// One scenario runs from old schema to new: documents are written through the older client, the
// database is upgraded, then costs and totals are read and changed through the current client.
class TestDocumentCostsStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void upgradeKeepsEachDocumentsCost()
    {
        // Starts at the schema without the cost steps, so the documents below are stored with no
        // cost of their own.
        sorvik::test::UpgradedDatabase database(stepsBeforeCosts());
        std::shared_ptr<BackendClient> older = database.older();
        const QString company
            = insertCostRow(*older, QStringLiteral("companies"), { { "name", "Asha Traders" } });
        const QString party = insertCostRow(
            *older, QStringLiteral("parties"), { { "company_id", company }, { "party_name", "Bina" } });
        const QString item = insertCostRow(
            *older, QStringLiteral("items"), { { "company_id", company }, { "name", "Clip" } });
        // The lambdas here use the older client by reference, so none of them may be called once
        // it has been reset.
        const auto batch = [&](double price) {
            return insertCostRow(*older, QStringLiteral("batches"),
                { { "company_id", company }, { "item_id", item }, { "purchase_price", price } });
        };
        const QString cheap = batch(0.667);
        // The double nearest 1.005 lies slightly below it, so rounding the raw binary value would
        // give 1.00. The expected 1.01 holds only if the price is treated as the decimal it was
        // written as.
        const QString tie = batch(1.005);
        const QString dear = batch(12.345);
        // Both kinds of document share their columns except the date: bills use bill_date and
        // every other table passed here gets return_date.
        const auto document = [&](const QString &table, const QString &date, double total, double tax) {
            return insertCostRow(*older, table,
                { { "company_id", company }, { "party_id", party },
                    { table == QLatin1String("sale_bills") ? "bill_date" : "return_date", date },
                    { "total_amount", total }, { "tax_amount", tax } });
        };
        const auto line = [&](const QString &table, const QString &parentKey, const QString &parent,
                              const QString &batchId, double quantity, double free) {
            Record row { { parentKey, parent }, { "item_id", item }, { "quantity", quantity } };
            // With no batch the key is left out altogether, rather than sent as an empty string
            // that would name no batch.
            if (!batchId.isEmpty())
                row.insert(QStringLiteral("batch_id"), batchId);
            // A zero free quantity is also left out, so those lines show that the cost is worked
            // out when only the sold quantity was given.
            if (free > 0)
                row.insert(QStringLiteral("free_quantity"), free);
            insertCostRow(*older, table, row);
        };
        const QString bills = QStringLiteral("sale_bills");
        const QString billLines = QStringLiteral("sale_bill_items");
        const QString notes = QStringLiteral("sales_returns");
        const QString noteLines = QStringLiteral("sales_return_items");
        // 3 sold + 1 free at 0.667 (2.668) and 0.5 at 12.345 (6.1725): 8.8405, 8.84 once.
        const QString bill = document(bills, QStringLiteral("2026-03-05T10:00:00.000"), 118, 18);
        // The free piece has to be costed too: with 3 pieces instead of 4 the bill would come to
        // 8.1735, or 8.17.
        line(billLines, QStringLiteral("sale_bill_id"), bill, cheap, 3, 1);
        line(billLines, QStringLiteral("sale_bill_id"), bill, dear, 0.5, 0);
        // A tie of half a paisa rounds away from zero; a line without a batch costs nothing.
        const QString tied = document(bills, QStringLiteral("2026-03-20T10:00:00.000"), 59, 9);
        line(billLines, QStringLiteral("sale_bill_id"), tied, tie, 1, 0);
        line(billLines, QStringLiteral("sale_bill_id"), tied, QString(), 7, 0);
        // A bill with no lines at all must still end with a cost of zero. It is also the only
        // April bill at first, which gives the later move a month row to add to.
        const QString bare = document(bills, QStringLiteral("2026-04-01T10:00:00.000"), 10, 0);
        // A credit note takes back 1.5 at 12.345: 18.5175, 18.52.
        const QString note = document(notes, QStringLiteral("2026-03-25T10:00:00.000"), 23.6, 3.6);
        line(noteLines, QStringLiteral("return_id"), note, dear, 1.5, 0);
        // Lets go of the older client before the upgrade opens the same database with the full
        // list of steps.
        older.reset();

        const std::shared_ptr<BackendClient> current = database.upgraded(schemaSteps());
        // QCOMPARE allows doubles only a tiny relative difference, so an unrounded 8.8405 would
        // fail here.
        QCOMPARE(stored(*current, bills, bill, QStringLiteral("cost_amount")), 8.84);
        QCOMPARE(stored(*current, bills, tied, QStringLiteral("cost_amount")), 1.01);
        QCOMPARE(stored(*current, bills, bare, QStringLiteral("cost_amount")), 0.0);
        QCOMPARE(stored(*current, notes, note, QStringLiteral("cost_amount")), 18.52);
        const QString saleTotals = QStringLiteral("sale_party_month_totals");
        const QString noteTotals = QStringLiteral("credit_note_party_month_totals");
        // March holds two bills: 118 + 59 = 177.00, tax 18 + 9 = 27.00 and cost 8.84 + 1.01 =
        // 9.85, each in paise.
        QCOMPARE(
            kept(*current, saleTotals, party, QStringLiteral("2026-03")), QStringLiteral("2 17700 2700 985"));
        QCOMPARE(kept(*current, saleTotals, party, QStringLiteral("2026-04")), QStringLiteral("1 1000 0 0"));
        // Credit notes are totalled in their own table with positive figures; they do not reduce
        // the sale totals checked above.
        QCOMPARE(
            kept(*current, noteTotals, party, QStringLiteral("2026-03")), QStringLiteral("1 2360 360 1852"));

        // From then on the totals follow the documents' figures.
        await(current->from(bills).update(Record { { "cost_amount", 9.5 } }).eq(kCostId, bill).execute());
        // Changing only the date must move the whole bill: March loses its count, 5900, 900 and
        // 101, and April gains the same.
        await(current->from(bills)
                  .update(Record { { "bill_date", QStringLiteral("2026-04-02T10:00:00.000") } })
                  .eq(kCostId, tied)
                  .execute());
        // Only the first bill is left in March, with its cost now 950 instead of 884 and its
        // amount and tax untouched.
        QCOMPARE(
            kept(*current, saleTotals, party, QStringLiteral("2026-03")), QStringLiteral("1 11800 1800 950"));
        // April adds the moved bill to the bare one: 1000 + 5900 = 6900, with tax and cost coming
        // from the moved bill alone.
        QCOMPARE(
            kept(*current, saleTotals, party, QStringLiteral("2026-04")), QStringLiteral("2 6900 900 101"));
    }
};

// Needs no display. The moc include after it must stay, because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestDocumentCostsStep)
#include "test_document_costs_step.moc"
