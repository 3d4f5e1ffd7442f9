#include "backend/schema.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/kept_totals.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"
#include "backend/schema/totals_columns.h"

namespace sorvik::backend {

namespace {

// Kept totals come as their tables first, then the totals that fill and
// keep them.
void appendKeptTotals(SchemaStep &step, const QList<RunningTotals> &kept)
{
    for (const RunningTotals &totals : kept)
        step.changes.append(totalsTable(totals));
    for (const RunningTotals &totals : kept)
        step.changes.append(totals);
}

// Kept totals added after steps 21 and 25: their table without the index on
// the company alone (their keys' index serves a look-up by company too, as
// step 21 found), then the totals, their new rows taking ids that sort by
// time (as step 25 made them).
void appendLaterKeptTotals(SchemaStep &step, const RunningTotals &totals)
{
    step.changes.append(totalsTable(totals));
    step.changes.append(DropIndex { totals.table, { columns::KeptTotals::companyId } });
    step.changes.append(totals);
    step.changes.append(TimeOrderedTotalsIds { totals });
}

// An index a step drops: its table and columns.
struct CoveredIndex
{
    const char *table;
    QStringList columns;
};

template <std::size_t Count> void dropIndexes(SchemaStep &step, const CoveredIndex (&indexes)[Count])
{
    for (const CoveredIndex &index : indexes)
        step.changes.append(DropIndex { QString::fromLatin1(index.table), index.columns });
}

// Step 1: every table the program uses. Tables come after the tables they
// reference, so the step can be applied in order.
SchemaStep firstStep()
{
    using namespace schema;
    QList<TableDef> tables;
    tables += companyTables();
    tables += settingsTables();
    tables += partyTables();
    tables += inventoryTables();
    tables += salesTables();
    tables += purchaseTables();
    tables += paymentTables();
    tables += fundTables();

    SchemaStep step { 1, {} };
    for (const TableDef &table : tables)
        step.changes.append(table);
    return step;
}

// Step 2: indexes the dashboard's sums and counts read instead of rows: the
// company's payments by status (the pending ones), and its fund entries by
// account and direction with the amount, so their sums never touch the table.
SchemaStep dashboardIndexesStep()
{
    return SchemaStep { 2,
        { AddIndex { QStringLiteral("party_payments"),
              { QStringLiteral("company_id"), QStringLiteral("payment_status") } },
            AddIndex { QStringLiteral("company_fund_entries"),
                { QStringLiteral("company_id"), QStringLiteral("account"), QStringLiteral("type"),
                    QStringLiteral("amount") } } } };
}

// Step 3: counts and sums over the whole history kept in step with their
// rows, so the dashboard's balances and statuses cost the same at any size;
// and the period's sales by day read from an index alone.
SchemaStep runningTotalsStep()
{
    SchemaStep step { 3, {} };
    step.changes.append(AddIndex { QStringLiteral("sale_bills"),
        { QStringLiteral("company_id"), QStringLiteral("bill_date"), QStringLiteral("total_amount") } });
    appendKeptTotals(step, schema::runningTotals());
    return step;
}

// Step 4: document lines carry their document's company and date, kept by
// the database, so a period's lines are read through one index without
// listing every document's id. The copied date has its document's kind.
SchemaStep lineCompanyAndDateStep()
{
    struct Lines
    {
        const char *table;
        const char *parentKey;
        const char *parent;
        const char *date;
        ColumnKind dateKind;
        bool hasCompany; // purchase bill lines carry it already
    };
    static const Lines kLines[] = {
        { "sale_bill_items", "sale_bill_id", "sale_bills", "bill_date", ColumnKind::Timestamp, false },
        { "sales_return_items", "return_id", "sales_returns", "return_date", ColumnKind::Timestamp, false },
        { "purchase_bill_items", "purchase_bill_id", "purchase_bills", "bill_date", ColumnKind::Date, true },
        { "purchase_return_items", "return_id", "purchase_returns", "return_date", ColumnKind::Timestamp,
            false },
    };
    const QString company = QStringLiteral("company_id");
    SchemaStep step { 4, {} };
    for (const Lines &lines : kLines) {
        const QString table = QString::fromLatin1(lines.table);
        const QString date = QString::fromLatin1(lines.date);
        if (!lines.hasCompany)
            step.changes.append(
                AddColumn { table, schema::companyColumn().madeByServer(ServerDefault::FromDocument) });
        step.changes.append(AddColumn {
            table, schema::Column(date, lines.dateKind).madeByServer(ServerDefault::FromDocument) });
        step.changes.append(CopiedFromParent { table, QString::fromLatin1(lines.parentKey),
            QString::fromLatin1(lines.parent), { company, date } });
        step.changes.append(AddIndex { table, { company, date } });
    }
    return step;
}

// Step 5: the customer's balance a sales invoice was printed against, kept
// at its save, so a reprint shows that figure whatever came later. Bills
// saved before have none.
SchemaStep billPreviousBalanceStep()
{
    return SchemaStep { 5,
        { AddColumn { QStringLiteral("sale_bills"), schema::number(QStringLiteral("previous_balance")) } } };
}

// Step 6: the payments' counts and sums by status and mode, so the pending
// transfers cost the same however many payments there are.
SchemaStep paymentKindTotalsStep()
{
    const RunningTotals totals = schema::paymentKindTotals();
    return SchemaStep { 6, { totalsTable(totals), totals } };
}

// Step 7: a sales document's number is unique within its company and kind.
// Numbers already repeated stay as they are, marked `duplicate_number`; the
// plain index serves the save's look-up of a number, which the partial
// unique index cannot.
SchemaStep uniqueDocumentNumbersStep()
{
    struct Numbered
    {
        const char *table;
        const char *number;
    };
    static const Numbered kNumbered[]
        = { { "sale_bills", "bill_number" }, { "sales_returns", "return_number" } };
    const QString company = QStringLiteral("company_id");
    const QString kept = QStringLiteral("duplicate_number");
    SchemaStep step { 7, {} };
    for (const Numbered &numbered : kNumbered) {
        const QString table = QString::fromLatin1(numbered.table);
        const QString number = QString::fromLatin1(numbered.number);
        step.changes.append(AddColumn { table, schema::boolean(kept).defaultsTo(false) });
        // The index first: marking the repeats looks each number up in it.
        step.changes.append(AddIndex { table, { company, number } });
        step.changes.append(UniqueFromNow { table, { company }, number, kept });
    }
    return step;
}

// Step 8: each item's and each batch's stock value (stock times purchase
// price, in paise) kept by the database, so the stock reports and the
// balance sheet sum it in one aggregate at any size.
SchemaStep stockValuesStep()
{
    struct Valued
    {
        const char *table;
        const char *stock;
    };
    static const Valued kValued[] = { { "items", "current_stock" }, { "batches", "batch_stock" } };
    const QString value = QStringLiteral("stock_value_paise");
    SchemaStep step { 8, {} };
    for (const Valued &valued : kValued) {
        const QString table = QString::fromLatin1(valued.table);
        step.changes.append(AddColumn { table, schema::integer(value) });
        step.changes.append(
            KeptValue { table, value, QString::fromLatin1(valued.stock), QStringLiteral("purchase_price") });
    }
    return step;
}

// Step 9: payment receipt numbers: the last run of digits of each, kept by
// the database, so the next number is one max(); and unique within the
// company from now on, as document numbers are.
SchemaStep receiptNumbersStep()
{
    const QString table = QStringLiteral("party_payments");
    const QString number = QStringLiteral("receipt_number");
    const QString digits = QStringLiteral("receipt_digits");
    const QString kept = QStringLiteral("duplicate_number");
    const QString company = QStringLiteral("company_id");
    return SchemaStep { 9,
        { AddColumn { table, schema::integer(digits) }, LastDigitRun { table, number, digits },
            AddIndex { table, { company, digits } },
            AddColumn { table, schema::boolean(kept).defaultsTo(false) },
            AddIndex { table, { company, number } }, UniqueFromNow { table, { company }, number, kept } } };
}

// Step 10: a debit note's number is unique within its company, as step 7
// made it for the sales documents; numbers already repeated stay, marked.
SchemaStep uniqueDebitNoteNumbersStep()
{
    const QString table = QStringLiteral("purchase_returns");
    const QString company = QStringLiteral("company_id");
    const QString number = QStringLiteral("return_number");
    const QString kept = QStringLiteral("duplicate_number");
    SchemaStep step { 10, {} };
    step.changes.append(AddColumn { table, schema::boolean(kept).defaultsTo(false) });
    step.changes.append(AddIndex { table, { company, number } });
    step.changes.append(UniqueFromNow { table, { company }, number, kept });
    return step;
}

// Step 11: the sale lines' sums over all time (each item's sales, the cost
// of goods by item and batch) walk one index in order, without a look-up of
// each line. A period's sums keep the date index: their lines lie together
// in the table, so covering them gained little and cost every save.
SchemaStep saleLineReportIndexesStep()
{
    const QString table = QStringLiteral("sale_bill_items");
    const QString company = QStringLiteral("company_id");
    const QString item = QStringLiteral("item_id");
    const QString batch = QStringLiteral("batch_id");
    const QString quantity = QStringLiteral("quantity");
    const QString free = QStringLiteral("free_quantity");
    const QString total = QStringLiteral("total_price");
    return SchemaStep { 11, { AddIndex { table, { company, item, batch, quantity, free, total } } } };
}

// Step 12: what the reports add up over sale lines and bills, kept by the
// database per month (and the lines per item and batch over all time too),
// so a year or the whole history reads a few totals rows and only the days
// outside whole months read lines. Step 11's index served those sums and
// is dropped: it cost every save.
SchemaStep saleReportTotalsStep()
{
    SchemaStep step { 12, {} };
    appendKeptTotals(step, schema::saleReportTotals());
    step.changes.append(DropIndex { QStringLiteral("sale_bill_items"),
        { QStringLiteral("company_id"), QStringLiteral("item_id"), QStringLiteral("batch_id"),
            QStringLiteral("quantity"), QStringLiteral("free_quantity"), QStringLiteral("total_price") } });
    return step;
}

// Step 13: the last number each company gave each series of documents (a
// kind and its prefix), so the next proposal is one row away whatever the
// history, and saves that take proposals meet on that row for a moment at
// the end instead of racing at the unique index. A series without a row is
// counted from its documents once. And a purchase bill's number is the
// supplier's: unique within the company and supplier, so two suppliers'
// "101" may both be entered; the index on the number serves the look-ups.
SchemaStep numberCountersStep()
{
    using namespace schema;
    const QString company = QStringLiteral("company_id");
    const QString bills = QStringLiteral("purchase_bills");
    const QString number = QStringLiteral("bill_number");
    const QString kept = QStringLiteral("duplicate_number");
    SchemaStep step { 13, {} };
    step.changes.append(table(QStringLiteral("document_number_counters"),
        { idColumn(), companyColumn(), text(QStringLiteral("series")).required(),
            text(QStringLiteral("prefix")).required(), integer(QStringLiteral("last_number")) },
        {}, { { company, QStringLiteral("series"), QStringLiteral("prefix") } }));
    step.changes.append(AddColumn { bills, schema::boolean(kept).defaultsTo(false) });
    step.changes.append(DropUniqueKey { bills, { company, number } });
    step.changes.append(AddIndex { bills, { company, number } });
    step.changes.append(UniqueFromNow { bills, { company, QStringLiteral("party_id") }, number, kept });
    return step;
}

// Step 14: indexes another index already serves are dropped (a lookup by
// the first columns of a longer index uses that one), so every save writes
// fewer index pages and the file is smaller. A bill's lines are indexed by
// bill and company together: a sum over some bills' lines of a company then
// reads those lines alone, where the company's index read all of them.
// The company's bill numbers keep their plain index: the unique one leaves
// repeated numbers out, so a look-up by number cannot use it.
SchemaStep leanerIndexesStep()
{
    const QString company = QStringLiteral("company_id");
    SchemaStep step { 14, {} };
    step.changes.append(
        AddIndex { QStringLiteral("sale_bill_items"), { QStringLiteral("sale_bill_id"), company } });
    const CoveredIndex covered[] = {
        { "sale_bills", { company } },
        { "sale_bills", { company, QStringLiteral("bill_date") } },
        { "sale_bill_items", { company } },
        { "sale_bill_items", { QStringLiteral("sale_bill_id") } },
        { "sales_returns", { company } },
        { "sales_return_items", { company } },
        { "purchase_bills", { company } },
        { "purchase_bill_items", { company } },
        { "purchase_returns", { company } },
        { "purchase_return_items", { company } },
        { "party_payments", { company } },
        { "party_payments", { QStringLiteral("party_id") } },
        { "company_fund_entries", { company } },
        { "expenses", { company } },
        { "items", { company } },
        { "batches", { company } },
        { "batches", { QStringLiteral("item_id") } },
        { "sale_line_month_totals", { company } },
        { "sale_line_totals", { company } },
        { "sale_bill_month_totals", { company } },
        { "fund_entry_totals", { company } },
        { "party_payment_status_totals", { company } },
        { "party_payment_kind_totals", { company } },
    };
    dropIndexes(step, covered);
    return step;
}

// Step 15: the party's balance right after a payment, kept at its save, so
// its receipt reprints the figure it first printed (payments saved before
// have none); and the cost typed on an item itself, which its purchase
// price returns to when no purchase of it remains (items made before have
// none and keep their price).
SchemaStep keptFiguresStep()
{
    SchemaStep step { 15, {} };
    step.changes.append(
        AddColumn { QStringLiteral("party_payments"), schema::number(QStringLiteral("balance_after")) });
    step.changes.append(
        AddColumn { QStringLiteral("items"), schema::number(QStringLiteral("own_purchase_price")) });
    return step;
}

// Step 16: each sale line's share of its invoice's (or credit note's)
// taxable amount and tax, and the rate it was charged, kept at its save,
// so a period's summary by HSN is a sum over the period's lines. The
// shares come from a running rounding over the document's lines, which
// plain SQL cannot repeat alike on both backends: lines saved before keep
// none, and readers share those documents out as they always did.
SchemaStep lineTaxSharesStep()
{
    using columns::LineTaxShares;
    SchemaStep step { 16, {} };
    for (const QString &table : { QStringLiteral("sale_bill_items"), QStringLiteral("sales_return_items") }) {
        step.changes.append(AddColumn { table, schema::number(LineTaxShares::taxableShare) });
        step.changes.append(AddColumn { table, schema::number(LineTaxShares::taxShare) });
        step.changes.append(AddColumn { table, schema::number(LineTaxShares::chargedRate) });
    }
    return step;
}

// Step 17: each invoice's and credit note's cost of goods, kept on its row
// (rounded once per document, as its profit row shows it) and filled here
// for the documents already there; and the documents' amount, tax and cost
// per month and party kept by the database, so a period's profit reads
// whole months from those totals.
SchemaStep documentCostsStep()
{
    using columns::SaleBillItems;
    using columns::SaleBills;
    using columns::SalesReturnItems;
    using columns::SalesReturns;
    SchemaStep step { 17, {} };
    step.changes.append(AddColumn { SaleBills::table, schema::number(SaleBills::costAmount) });
    step.changes.append(AddColumn { SalesReturns::table, schema::number(SalesReturns::costAmount) });
    step.changes.append(DocumentCostFill { SaleBills::table, SaleBills::costAmount, SaleBillItems::table,
        SaleBillItems::saleBillId, { SaleBillItems::quantity, SaleBillItems::freeQuantity } });
    step.changes.append(DocumentCostFill { SalesReturns::table, SalesReturns::costAmount,
        SalesReturnItems::table, SalesReturnItems::returnId, { SalesReturnItems::quantity } });
    appendKeptTotals(step, schema::partyProfitTotals());
    return step;
}

// Step 18: what the reports add up over purchase bills and debit notes,
// kept per month and per party and month as the sale side's are, so a
// year or the whole history of purchases reads a few totals rows.
SchemaStep purchaseReportTotalsStep()
{
    SchemaStep step { 18, {} };
    appendKeptTotals(step, schema::purchaseReportTotals());
    return step;
}

// Step 19: the sale and credit-note lines' kept tax shares per month, item
// and rate charged, and the credit notes per month, kept by the database,
// so the summary by HSN and the credit notes' sums read whole months from
// totals. Lines that keep no shares are counted apart: only their months
// read lines.
SchemaStep lineShareTotalsStep()
{
    SchemaStep step { 19, {} };
    appendKeptTotals(step, schema::lineShareTotals());
    return step;
}

// Step 20: what the cash reports add up over payments, expenses and cash
// and bank entries, kept per month, so a period's cash figures and a
// balance carried forward over the whole history read a few totals rows.
// And the entries by source and date: the day book lists those added by
// hand, newest first, which are few among a shop's many payment entries.
SchemaStep cashReportTotalsStep()
{
    SchemaStep step { 20, {} };
    appendKeptTotals(step, schema::cashReportTotals());
    step.changes.append(AddIndex { QStringLiteral("company_fund_entries"),
        { QStringLiteral("company_id"), QStringLiteral("source_type"), QStringLiteral("created_at") } });
    return step;
}

// Step 21: fewer index pages per save and a smaller file. A bill's lines are
// read by bill alone (its lines, their sums, a delete's cascade), so the
// bill index needs no company beside it. An item's batches of its own
// company are found by both columns, so a look-up never walks the
// company's batches instead. The rest repeat the first columns of another
// index of their table (a company's settings row and counters are unique
// by company already), or serve no read (a payment's status is read through
// its kept totals; the pending list filters it in an OR no index serves).
SchemaStep leanerIndexesAgainStep()
{
    const QString company = QStringLiteral("company_id");
    const QString item = QStringLiteral("item_id");
    SchemaStep step { 21, {} };
    step.changes.append(AddIndex { QStringLiteral("sale_bill_items"), { QStringLiteral("sale_bill_id") } });
    step.changes.append(
        AddIndex { QStringLiteral("batches"), { item, company, QStringLiteral("created_at") } });
    const CoveredIndex covered[] = {
        { "sale_bill_items", { QStringLiteral("sale_bill_id"), company } },
        { "batches", { item, QStringLiteral("created_at") } },
        { "party_payments", { company, QStringLiteral("payment_status") } },
        { "bill_settings", { company } },
        { "sales_settings", { company } },
        { "purchase_settings", { company } },
        { "tax_settings", { company } },
        { "print_settings", { company } },
        { "dashboard_settings", { company } },
        { "document_number_counters", { company } },
        { "parties", { company } },
        { "payments", { company } },
        { "funds_ledger", { company } },
        { "company_users", { company } },
        { "sale_party_month_totals", { company } },
        { "credit_note_party_month_totals", { company } },
        { "purchase_bill_month_totals", { company } },
        { "purchase_return_month_totals", { company } },
        { "purchase_party_month_totals", { company } },
        { "purchase_return_party_month_totals", { company } },
        { "sale_line_share_month_totals", { company } },
        { "credit_note_line_month_totals", { company } },
        { "sale_line_share_totals", { company } },
        { "credit_note_line_share_totals", { company } },
        { "credit_note_month_totals", { company } },
        { "party_payment_month_totals", { company } },
        { "expense_month_totals", { company } },
        { "fund_entry_month_totals", { company } },
    };
    dropIndexes(step, covered);
    return step;
}

// Step 22: a period's lines are read through their documents (the
// documents' own date index, then the lines by document), so the lines'
// (company, date) indexes serve no read and go: the largest indexes of the
// file, written by every save. The copied columns stay: the kept totals
// read them.
SchemaStep lineDateIndexesGoStep()
{
    const QString company = QStringLiteral("company_id");
    const QString billDate = QStringLiteral("bill_date");
    const QString returnDate = QStringLiteral("return_date");
    SchemaStep step { 22, {} };
    const CoveredIndex unread[] = {
        { "sale_bill_items", { company, billDate } },
        { "sales_return_items", { company, returnDate } },
        { "purchase_bill_items", { company, billDate } },
        { "purchase_return_items", { company, returnDate } },
    };
    dropIndexes(step, unread);
    return step;
}

// Step 23: each document and receipt number unique index is made again
// over every row with a number (a marked repeat or an empty number keyed
// apart by its id), so it serves every look-up by number too and the plain
// number indexes beside it are dropped: a smaller file and fewer index
// pages per save, while a number only a marked repeat holds still counts as
// taken. And the fund entries by account, type and amount serve no read
// since their sums are kept totals (a statement's rows go by date).
SchemaStep numbersInTheUniqueIndexStep()
{
    struct Numbered
    {
        const char *table;
        const char *number;
        bool bySupplier; // a purchase bill's number is the supplier's
    };
    static const Numbered kNumbered[] = { { "sale_bills", "bill_number", false },
        { "sales_returns", "return_number", false }, { "purchase_bills", "bill_number", true },
        { "purchase_returns", "return_number", false }, { "party_payments", "receipt_number", false } };
    const QString company = QStringLiteral("company_id");
    const QString kept = QStringLiteral("duplicate_number");
    SchemaStep step { 23, {} };
    for (const Numbered &numbered : kNumbered) {
        const QString table = QString::fromLatin1(numbered.table);
        const QString number = QString::fromLatin1(numbered.number);
        QStringList scope { company };
        if (numbered.bySupplier)
            scope << QStringLiteral("party_id");
        step.changes.append(UniqueOverEveryNumber { table, scope, number, kept });
        step.changes.append(DropIndex { table, { company, number } });
    }
    step.changes.append(DropIndex { QStringLiteral("company_fund_entries"),
        { company, QStringLiteral("account"), QStringLiteral("type"), QStringLiteral("amount") } });
    return step;
}

// Step 24: an item's purchase lines are indexed by item and bill date, in
// place of the item alone (which that index serves too): an item's price is
// its latest remaining purchase's, and a new bill asks whether one dated
// later remains, so both read the item's newest lines, never its whole
// history. No more index pages per save than before.
SchemaStep purchaseLinesByDateStep()
{
    const QString lines = QStringLiteral("purchase_bill_items");
    const QString item = QStringLiteral("item_id");
    return SchemaStep { 24,
        { AddIndex { lines, { item, QStringLiteral("bill_date") } }, DropIndex { lines, { item } } } };
}

// Step 25: what grew with the history at a few moments of a shop's day.
// Every numbered series the history holds gets its counter, so the first
// proposal after the upgrade reads one row; the notes' numbers are found
// newest first by an index of their own. A party's documents and payments
// are indexed in the order its ledger pages through them (newest first,
// then by id), so each page seeks where the last one ended instead of
// sorting the party's whole history; the party's plain indexes are their
// first column. And the kept totals' new rows take ids that sort by time:
// a sale opening a new key appends to the id index instead of writing a
// random page of it.
SchemaStep countersLedgerAndTotalsIdsStep(const QList<SchemaStep> &earlier)
{
    const QString company = QStringLiteral("company_id");
    const QString party = QStringLiteral("party_id");
    const QString id = QStringLiteral("id");
    const QString createdAt = QStringLiteral("created_at");
    SchemaStep step { 25, {} };
    step.changes.append(NumberCounterFill { QStringLiteral("sale_bills"), QStringLiteral("bill_number"),
        QStringLiteral("INV"), QStringLiteral("bill_settings"), QStringLiteral("bill_prefix") });
    step.changes.append(NumberCounterFill { QStringLiteral("purchase_bills"), QStringLiteral("bill_number"),
        QStringLiteral("PUR"), QStringLiteral("purchase_settings"), QStringLiteral("purchase_prefix") });
    step.changes.append(NumberCounterFill {
        QStringLiteral("sales_returns"), QStringLiteral("return_number"), QStringLiteral("CR") });
    step.changes.append(NumberCounterFill {
        QStringLiteral("purchase_returns"), QStringLiteral("return_number"), QStringLiteral("DR") });
    for (const char *notes : { "sales_returns", "purchase_returns" })
        step.changes.append(AddIndex { QString::fromLatin1(notes), { company, createdAt } });

    struct Dated
    {
        const char *table;
        const char *date;
        QStringList replaced; // the party's index it serves for
    };
    const Dated ledger[]
        = { { "sale_bills", "bill_date", { party } }, { "sales_returns", "return_date", { party } },
              { "purchase_bills", "bill_date", { party } }, { "purchase_returns", "return_date", { party } },
              { "party_payments", "payment_date", { party, QStringLiteral("payment_date") } } };
    for (const Dated &dated : ledger) {
        const QString table = QString::fromLatin1(dated.table);
        step.changes.append(AddIndex { table, { party, QString::fromLatin1(dated.date), id } });
        step.changes.append(DropIndex { table, dated.replaced });
    }

    for (const SchemaStep &before : earlier)
        for (const SchemaChange &change : before.changes)
            if (const auto *totals = std::get_if<RunningTotals>(&change))
                step.changes.append(TimeOrderedTotalsIds { *totals });
    return step;
}

// Step 26: the stock's value and the sale lines' totals as they are read.
// Each item keeps its one stock value (its batches' values plus its stock
// beyond them at its own price), so the stock reports, the dashboard and
// the balance sheet sum it in one aggregate instead of reading every item
// with batches; and the items are indexed by their stock, so the low ones
// are read alone. The sale lines' totals by item and batch, over all time
// and by month and rate, go: the reports read the lines by item alone,
// which the lines' totals by item and rate charged keep as well once they
// keep the free quantity too (kept again from the lines). A sale then
// writes two totals rows per item where it wrote four, and one from a batch
// not sold before opens none.
SchemaStep stockValueAndLineTotalsStep()
{
    using columns::Batches;
    using columns::Items;
    SchemaStep step { 26, {} };
    for (const QString &column : { Items::batchCount, Items::batchStockMicros, Items::batchValuePaise })
        step.changes.append(AddColumn { Items::table, schema::integer(column).defaultsTo(0) });
    step.changes.append(BatchedStockValue {
        { Items::table, Items::stockValuePaise, Items::currentStock, Items::purchasePrice },
        { Batches::table, Batches::stockValuePaise, Batches::batchStock, Batches::purchasePrice },
        Batches::itemId, Items::batchCount, Items::batchStockMicros, Items::batchValuePaise });
    step.changes.append(AddIndex { Items::table, { Items::companyId, Items::currentStock } });
    const QList<RunningTotals> saleTotals = schema::saleReportTotals();
    step.changes.append(DropRunningTotals { saleTotals.at(0) });
    step.changes.append(DropRunningTotals { saleTotals.at(1) });
    const RunningTotals shares = schema::invoiceLineShareTotals();
    step.changes.append(DropRunningTotals { schema::lineShareTotals().at(2) });
    step.changes.append(totalsTable(shares));
    // Its keys' index serves a look-up by company too (as step 21 found).
    step.changes.append(DropIndex { shares.table, { Items::companyId } });
    step.changes.append(shares);
    step.changes.append(TimeOrderedTotalsIds { shares });
    return step;
}

// Step 27: a party's ledger opens from what is kept: each document kind is
// kept per party and month already, so the invoices' and credit notes'
// totals are indexed by party too (the month after it, for a range), and
// the payments are kept per party and month as well, by the balance effect
// and direction that decide their move. The opening balance then reads a
// few totals rows, never the party's history.
SchemaStep partyLedgerTotalsStep()
{
    using columns::PartyMonthTotals;
    SchemaStep step { 27, {} };
    for (const QString &table :
        { columns::SalePartyMonthTotals::table, columns::CreditNotePartyMonthTotals::table })
        step.changes.append(AddIndex {
            table, { PartyMonthTotals::companyId, PartyMonthTotals::partyId, PartyMonthTotals::month } });
    appendLaterKeptTotals(step, schema::partyPaymentTotals());
    return step;
}

// Step 28: a period's profit from a row a month. The sale bills' and the
// credit notes' month totals are kept again with their cost of goods too
// (filled from the documents already there), so the profit and loss and
// Bill Wise Profit read those instead of the totals per party and month,
// which hold a row per party as well. A save writes no more totals rows
// than before.
SchemaStep profitMonthTotalsStep()
{
    SchemaStep step { 28, {} };
    const QList<RunningTotals> before { schema::saleReportTotals().at(2), schema::lineShareTotals().at(4) };
    for (const RunningTotals &totals : before)
        step.changes.append(DropRunningTotals { totals });
    for (const RunningTotals &totals : schema::profitMonthTotals())
        appendLaterKeptTotals(step, totals);
    return step;
}

// Step 29: every counted series raised to the highest number it holds, read
// as a proposal reads it (the digits right after "<prefix>-"): the fill of
// step 25 counted only numbers of digits alone, so a series that held
// "SV-242A" or "SV-0243" could propose numbers below those the shop used.
SchemaStep countersPastEveryNumberStep()
{
    SchemaStep step { 29, {} };
    step.changes.append(NumberCounterRaise { columns::SaleBills::table, columns::SaleBills::billNumber });
    step.changes.append(
        NumberCounterRaise { columns::PurchaseBills::table, columns::PurchaseBills::billNumber });
    step.changes.append(
        NumberCounterRaise { columns::SalesReturns::table, columns::SalesReturns::returnNumber });
    step.changes.append(
        NumberCounterRaise { columns::PurchaseReturns::table, columns::PurchaseReturns::returnNumber });
    return step;
}

QList<SchemaStep> everyStep()
{
    QList<SchemaStep> steps = { firstStep(), dashboardIndexesStep(), runningTotalsStep(),
        lineCompanyAndDateStep(), billPreviousBalanceStep(), paymentKindTotalsStep(),
        uniqueDocumentNumbersStep(), stockValuesStep(), receiptNumbersStep(), uniqueDebitNoteNumbersStep(),
        saleLineReportIndexesStep(), saleReportTotalsStep(), numberCountersStep(), leanerIndexesStep(),
        keptFiguresStep(), lineTaxSharesStep(), documentCostsStep(), purchaseReportTotalsStep(),
        lineShareTotalsStep(), cashReportTotalsStep(), leanerIndexesAgainStep(), lineDateIndexesGoStep(),
        numbersInTheUniqueIndexStep(), purchaseLinesByDateStep() };
    steps << countersLedgerAndTotalsIdsStep(steps);
    steps << stockValueAndLineTotalsStep();
    steps << partyLedgerTotalsStep();
    steps << profitMonthTotalsStep();
    steps << countersPastEveryNumberStep();
    return steps;
}

} // namespace

const QList<SchemaStep> &schemaSteps()
{
    static const QList<SchemaStep> steps = everyStep();
    return steps;
}

} // namespace sorvik::backend
