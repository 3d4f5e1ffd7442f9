// Invoices and credit notes saved through the one save keep each line's
// share of the document's taxable amount and tax as the document rounded
// it; the summary by HSN adds those up, and gives the same figures for
// lines saved before they kept shares.
#include "report_sums.h"
#include "reports_fixture.h"

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/schema.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/documents/document_save.h"
#include "core/documents/sales_kinds.h"
#include "features/reports/report_library.h"
#include "shared/desktop/session/app_globals.h"
#include "support/backend_drain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using namespace sorvik::documents;
using namespace sorvik::reports;
using backend::columns::LineTaxShares;
using sorvik::test::await;
using sorvik::test::moneyTotal;
using sorvik::test::ReportsFixture;

namespace {

// Quantity and price stay as text so that Decimal parses them digit by digit; 33.33 never passes
// through a double on its way into a line.
struct LineSpec
{
    int item; // index into the fixture's items
    const char *quantity;
    const char *price;
    int gst;
};

// The last two fields are worked out by hand in paise and are what a saved document is checked
// against. For "bill tax and discount", 100 + 3 × 33.33 = 199.99, less 10 is 189.99, hence 18999;
// 18% of that is 34.1982, hence 3420.
struct DocumentSpec
{
    bool creditNote;
    // Rupees as text, taken off the sum of the lines before tax is reckoned.
    const char *discount;
    // A percentage charged on top of each line's own rate, so a line at 0 under a bill tax of 18
    // must be saved with a charged rate of 18.
    int billTax;
    QList<LineSpec> lines;
    // The printed taxable amount and tax of the document.
    qint64 taxablePaise;
    qint64 taxPaise;
};

struct Case
{
    const char *name;
    // All saved into one company and one period, so the report is compared with their net: the
    // last case nets 10010 - 4910 = 5100 taxable and 1201 - 589 = 612 tax.
    QList<DocumentSpec> documents;
};

// Bills a shop prints: discounts, several rates, a bill tax, small amounts
// whose tax rounds on each bill, and credit notes.
const QList<Case> kCases = {
    { "0.10 at 5% twice",
        { { false, "0", 0, { { 0, "1", "0.10", 5 } }, 10, 1 },
            { false, "0", 0, { { 0, "1", "0.10", 5 } }, 10, 1 } } },
    { "discount over several rates",
        { { false, "7.77", 0,
            { { 0, "3", "33.33", 12 }, { 1, "1", "99.99", 18 }, { 2, "2", "10", 5 }, { 0, "1", "0.35", 12 } },
            21256, 2994 } } },
    { "bill tax and discount",
        { { false, "10", 18, { { 1, "1", "100", 0 }, { 2, "3", "33.33", 0 } }, 18999, 3420 } } },
    { "credit note netted",
        { { false, "0", 0, { { 0, "2", "50", 12 }, { 1, "1", "0.10", 5 } }, 10010, 1201 },
            { true, "1", 0, { { 0, "1", "50", 12 }, { 1, "1", "0.10", 5 } }, 4910, 589 } } },
};

// Both parses are dereferenced unchecked, so every quantity and price in the cases must be a valid
// number. The total set here is before the document's discount and tax, which are applied when the
// draft is saved.
DocumentLine lineOf(const QString &item, const QString &batch, const LineSpec &spec)
{
    DocumentLine line;
    line.itemId = item;
    line.batchId = batch;
    line.quantity = *Decimal::parse(QString::fromLatin1(spec.quantity));
    line.unitPrice = *Decimal::parse(QString::fromLatin1(spec.price));
    line.gstRate = Decimal::fromInt(spec.gst);
    line.total = lineTotal(line.quantity, line.unitPrice);
    return line;
}

// A null reads as zero here, so callers that must tell "no share kept" from "a share of 0.00" have
// to test the value for null first.
Money stored(const backend::Record &row, const QString &column)
{
    return Money::fromStored(row.value(column).toDouble());
}

// Turns a report into strings that can be compared whole: one per row, with money in paise, then
// the report's total as the last entry. One line of 0.10 at 5% gives "8305|5%|10|1|11" and then
// "1", the total being the tax. A report without rows still gives one entry, "0". Cells holding
// neither money nor text are left out.
QStringList shown(const ReportResult &result)
{
    QStringList rows;
    for (const ReportRow &row : result.rows) {
        QStringList cells;
        for (const auto &cell : row.cells) {
            if (const auto *money = std::get_if<Money>(&cell))
                cells << QString::number(money->paise());
            else if (const auto *text = std::get_if<QString>(&cell))
                cells << *text;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows << QString::number(moneyTotal(result.total).paise());
}

// A document written as an older version of the program wrote it: its
// header's figures and lines that keep no shares.
struct OldDocument
{
    bool creditNote;
    const char *date;
    double total;
    double tax;
    // An amount is the price of one unit and also the line's total, since these lines are written
    // with a quantity of 1.
    QList<std::pair<double, double>> lines; // amount, GST rate; one each
};

// In the second case the March invoice and the March credit note cancel out, so the whole month
// has no rows and a total of 0, while the range ending on the 20th misses the note and still shows
// 10 paise. Over all time the 12% row is 100 less the 50 returned in April, with 6 of tax, and the
// 5% row is 10 + 10 - 10 paise.
struct OldFileCase
{
    const char *name;
    QList<OldDocument> documents;
    // The summary's rows ("HSN|rate|taxable|tax|total" in paise) and its
    // total, over March 2026, part of it and all time.
    QStringList month;
    QStringList days;
    QStringList allTime;
};

const QList<OldFileCase> kOldFiles = {
    { "0.10 at 5% twice",
        { { false, "2026-03-05T10:00:00.000", 0.11, 0.01, { { 0.10, 5 } } },
            { false, "2026-03-25T10:00:00.000", 0.11, 0.01, { { 0.10, 5 } } } },
        { "8305|5%|20|2|22", "2" }, { "8305|5%|10|1|11", "1" }, { "8305|5%|20|2|22", "2" } },
    { "credit note netted, other months",
        { { false, "2026-03-05T10:00:00.000", 0.11, 0.01, { { 0.10, 5 } } },
            { false, "2026-02-10T10:00:00.000", 112.11, 12.01, { { 50, 12 }, { 50, 12 }, { 0.10, 5 } } },
            { true, "2026-03-25T10:00:00.000", 0.11, 0.01, { { 0.10, 5 } } },
            { true, "2026-04-02T10:00:00.000", 56, 6, { { 50, 12 } } } },
        { "0" }, { "8305|5%|10|1|11", "1" }, { "8305|5%|10|1|11", "8305|12%|5000|600|5600", "601" } },
};

// The steps an older file was made with: those before the one that keeps
// the line shares' totals.
QList<backend::SchemaStep> stepsBeforeShareTotals()
{
    // Stops at the first step holding a running total over the invoice lines' shares, leaving out
    // that whole step and everything after it. The order of the schema's steps therefore matters:
    // the result is always an unbroken run from the first step, as a file that was never upgraded
    // would have. Were no step to match, the full list would come back.
    QList<backend::SchemaStep> before;
    for (const backend::SchemaStep &step : backend::schemaSteps()) {
        for (const backend::SchemaChange &change : step.changes) {
            const auto *totals = std::get_if<backend::RunningTotals>(&change);
            if (totals && totals->table == backend::columns::LineShareMonthTotals::invoiceLines)
                return before;
        }
        before << step;
    }
    return before;
}

} // namespace

class TestHsnShares : public QObject
{
    Q_OBJECT
private slots:
    void linesKeepTheSharesTheirDocumentPrinted();
    void olderFilesSummedAfterTheUpgrade();
};

// A file whose lines keep no shares is upgraded: its months are shared out
// from their documents as the bills printed them, whole months included.
void TestHsnShares::olderFilesSummedAfterTheUpgrade()
{
    using backend::embedded::EmbeddedBackend;
    for (const OldFileCase &c : kOldFiles) {
        const QString name = QString::fromLatin1(c.name);
        // Declared outside the block below because both backends open this same directory: the
        // older one fills it and the current one upgrades what it finds there.
        QTemporaryDir dir;
        QString company;
        {
            // Opened with the shortened list of steps, so the rows below are written before the
            // share totals exist. The block ends this backend's use of the directory before the
            // current one opens it.
            const auto older = std::make_shared<EmbeddedBackend>(dir.path(), stepsBeforeShareTotals());
            // Asks for the new row's id back, since bills need the company's id and lines need the
            // bill's and the item's.
            const auto insert = [&](const QString &table, const backend::Record &row) {
                return await(older->from(table).insert(row).select(QStringLiteral("id")).single())
                    .value(QStringLiteral("id"))
                    .toString();
            };
            company = insert(QStringLiteral("companies"), { { "name", "Old Traders" } });
            const QString item = insert(QStringLiteral("items"),
                { { "company_id", company }, { "name", "Clip" }, { "hsn_code", "8305" } });
            int number = 0;
            for (const OldDocument &document : c.documents) {
                // Header and lines are written straight to the tables, not through the save, which
                // would fill in the shares. The header's total and tax are the printed figures the
                // report has to share out among the lines.
                const QString id = insert(
                    document.creditNote ? QStringLiteral("sales_returns") : QStringLiteral("sale_bills"),
                    { { "company_id", company },
                        { document.creditNote ? "return_number" : "bill_number",
                            QStringLiteral("OLD-%1").arg(++number) },
                        { document.creditNote ? "return_date" : "bill_date", document.date },
                        { "total_amount", document.total }, { "tax_amount", document.tax },
                        { "tax_percentage", 0.0 } });
                // Invoice lines and credit note lines name their parent and their total
                // differently, hence the choice of table and of two columns. None of the share
                // columns is set.
                for (const auto &[amount, rate] : document.lines)
                    insert(document.creditNote ? QStringLiteral("sales_return_items")
                                               : QStringLiteral("sale_bill_items"),
                        { { document.creditNote ? "return_id" : "sale_bill_id", id }, { "item_id", item },
                            { "quantity", 1.0 }, { "sale_price", amount }, { "tax_rate", rate },
                            { document.creditNote ? "total_amount" : "total_price", amount } });
            }
            // Lets the older backend finish its pending work before it is released and the
            // directory is opened again.
            sorvik::test::finishBackendWork(*older);
        }
        // The full list of steps on the same directory is what brings the older file up to date.
        const auto current = std::make_shared<EmbeddedBackend>(dir.path(), backend::schemaSteps());
        // Reports take no backend as an argument and read through this global one, so it must be
        // set before the first report runs and is cleared at the end of each case.
        backend::setBackend(current);
        const ReportDefinition report = *findReport(QStringLiteral("Sale Summary by HSN"));
        const auto summary = [&](const QString &from, const QString &to) {
            return shown(await(runReport(report, { company, from, to })));
        };
        // A whole month, a part of one and an open range are each asked for, as the figures must
        // agree whichever way the range falls on month boundaries.
        QCOMPARE(summary(rangeStartIso(QDate(2026, 3, 1)), rangeEndIso(QDate(2026, 3, 31))), c.month);
        QCOMPARE(summary(rangeStartIso(QDate(2026, 3, 1)), rangeEndIso(QDate(2026, 3, 20))), c.days);
        // Empty bounds mean no limit on either side.
        QCOMPARE(summary({}, {}), c.allTime);
        // The upgrade counted the lines without shares of each month.
        const backend::Record unshared
            = await(current->from(backend::columns::LineShareMonthTotals::invoiceLines)
                        .select(QStringLiteral("u:unshared_lines.sum()"))
                        .eq(QStringLiteral("company_id"), company)
                        .single());
        // The table read above covers invoice lines alone, so credit notes add nothing here. The
        // second case expects 1 + 3 = 4, although it has five lines and notes of its own.
        qint64 lines = 0;
        for (const OldDocument &document : c.documents)
            lines += document.creditNote ? 0 : document.lines.size();
        QVERIFY2(qRound64(unshared.value(QStringLiteral("u")).toDouble()) == lines, qPrintable(name));
        sorvik::test::finishBackendWork(*current);
        backend::setBackend(nullptr);
    }
}

void TestHsnShares::linesKeepTheSharesTheirDocumentPrinted()
{
    for (const Case &c : kCases) {
        const QString name = QString::fromLatin1(c.name);
        ReportsFixture env;
        const QString customer = env.party(QStringLiteral("Anil"));
        // Item id and batch id at the position that LineSpec's item refers to. There are three
        // entries, so an index in the cases must be 0, 1 or 2.
        QList<QPair<QString, QString>> stock;
        const char *codes[] = { "8305", "3401", "3004" };
        for (int i = 0; i < 3; ++i) {
            const QString item = env.item(QStringLiteral("Item %1").arg(i), QString::fromLatin1(codes[i]));
            stock.append({ item, env.batch(item, QStringLiteral("B%1").arg(i), 100) });
        }
        Money netTaxable;
        Money netTax;
        int number = 0;
        for (const DocumentSpec &spec : c.documents) {
            DocumentDraft draft;
            draft.companyId = env.companyId();
            draft.partyId = customer;
            draft.number = QStringLiteral("DOC-%1").arg(++number);
            // Has to lie inside the March period the report is run for further down.
            draft.date = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
            draft.discount = Money::fromStored(QString::fromLatin1(spec.discount).toDouble());
            draft.billTaxPercent = Decimal::fromInt(spec.billTax);
            for (const LineSpec &line : spec.lines)
                draft.lines.append(lineOf(stock.at(line.item).first, stock.at(line.item).second, line));
            // Beyond choosing how the document is saved, the kind names the table and parent
            // column from which its lines are read back.
            const DocumentKind &kind = spec.creditNote ? creditNoteKind() : invoiceKind();
            const SavedDocument saved = await(saveDocument(AppGlobals::session(), kind, draft));
            // The grand total includes tax, so taking the tax off leaves the amount after
            // discount. In the discount case that is 242.50 - 29.94 = 212.56.
            const Money taxable = saved.totals.grandTotal - saved.totals.totalCalculatedTax;
            QVERIFY2(taxable == Money::fromPaise(spec.taxablePaise),
                qPrintable(name + QStringLiteral(": printed taxable")));
            QVERIFY2(saved.totals.totalCalculatedTax == Money::fromPaise(spec.taxPaise),
                qPrintable(name + QStringLiteral(": printed tax")));

            // The kept shares add up to what the document printed, and each
            // line was charged its rate plus the bill's.
            Money sharedTaxable;
            Money sharedTax;
            const backend::Records lines = env.rows(kind.lineTable, kind.parentColumn, saved.id);
            // Checked before the sums, so that a lost or doubled line is reported as such and not
            // as a wrong share.
            QCOMPARE(lines.size(), spec.lines.size());
            for (const backend::Record &line : lines) {
                // A null would otherwise count as zero in the sums below and could hide behind a
                // line whose share is tiny.
                QVERIFY(!line.value(LineTaxShares::taxableShare).isNull());
                sharedTaxable += stored(line, LineTaxShares::taxableShare);
                sharedTax += stored(line, LineTaxShares::taxShare);
                QCOMPARE(line.value(LineTaxShares::chargedRate).toDouble(),
                    line.value(QStringLiteral("tax_rate")).toDouble() + spec.billTax);
            }
            // Compared to the paise with no tolerance: shares rounded line by line could drift
            // from the document. In the credit note case the first invoice's exact taxes are 12
            // and 0.005, yet together they must give the printed 12.01.
            QVERIFY2(sharedTaxable == taxable, qPrintable(name + QStringLiteral(": taxable shares")));
            QVERIFY2(sharedTax == saved.totals.totalCalculatedTax,
                qPrintable(name + QStringLiteral(": tax shares")));
            // Credit notes count against invoices, as they do in the report.
            netTaxable += spec.creditNote ? -taxable : taxable;
            netTax += spec.creditNote ? -saved.totals.totalCalculatedTax : saved.totals.totalCalculatedTax;
        }

        const ReportPeriod period = env.period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        const ReportDefinition report = *findReport(QStringLiteral("Sale Summary by HSN"));
        const ReportResult kept = await(runReport(report, period));
        Money rowsTaxable;
        // Column 2 is the taxable amount, after the HSN code and the rate. The get throws if that
        // cell ever stops holding money.
        for (const ReportRow &row : kept.rows)
            rowsTaxable += std::get<Money>(row.cells.at(2));
        QVERIFY2(rowsTaxable == netTaxable, qPrintable(name + QStringLiteral(": report taxable")));
        // The report's total is its tax column, so it is compared with the net tax and not with an
        // amount.
        QVERIFY2(moneyTotal(kept.total) == netTax, qPrintable(name + QStringLiteral(": report tax")));

        // Lines as saved before they kept shares: shared out from their
        // documents, to the same figures.
        for (const QString &table :
            { QStringLiteral("sale_bill_items"), QStringLiteral("sales_return_items") }) {
            // All three columns are cleared together in both line tables, so that neither invoices
            // nor credit notes keep a share the second run could read. The headers stay as they
            // were, and the shares have to be worked out from them.
            await(backend::backend()
                      .from(table)
                      .update({ { LineTaxShares::taxableShare, QJsonValue::Null },
                          { LineTaxShares::taxShare, QJsonValue::Null },
                          { LineTaxShares::chargedRate, QJsonValue::Null } })
                      .eq(QStringLiteral("company_id"), env.companyId())
                      .execute());
        }
        const ReportResult computed = await(runReport(report, period));
        // Compares rows, their order and the total, so both ways of reaching the figures must
        // agree cell by cell.
        QCOMPARE(shown(computed), shown(kept));
    }
}

QTEST_GUILESS_MAIN(TestHsnShares)
#include "test_hsn_shares.moc"
