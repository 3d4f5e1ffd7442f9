/*
 * Defines the reports on money moved: the day book, the cashflow, the bank statement and two views
 * of the expenses. A definition pairs a coroutine for the total with a function that opens a row
 * reader for a period. The totals come from sums and balances read apart from the rows, so both
 * sides have to agree on what counts as moved money. The day book merges several sources by date,
 * the cashflow and the categories deliver all their rows in one window, and the bank statement
 * carries a running balance from one read to the next.
 */
#include "features/reports/cash_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/expense_columns.h"
#include "backend/schema/fund_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/funds/fund_entry.h"
#include "core/funds/funds_service.h"
#include "core/kept_totals/cash_sums.h"
#include "core/kept_totals/document_sums.h"
#include "core/kept_totals/expense_sums.h"
#include "core/payments/party_payment.h"
#include "core/payments/payments_window.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <memory>
#include <optional>

namespace sorvik::reports {

using backend::columns::CompanyFundEntries;
using backend::columns::Expenses;
using backend::columns::PartyPayments;
using backend::columns::SaleBills;

namespace {

const QString kCashExpenses = Expenses::table;
const QString kCashPayments = PartyPayments::table;
const QString kCashFundEntries = CompanyFundEntries::table;
// Also read from payments and expenses, so those tables have to name their amount column as the
// fund entries do.
const QString kCashAmount = CompanyFundEntries::amount;
const QString kCashBillDate = SaleBills::billDate;
const QString kCashExpenseDate = Expenses::expenseDate;
const QString kCashPaymentDate = PartyPayments::paymentDate;
// Fund entries are placed in a period by when they were created, unlike bills, expenses and
// payments, which have a date column of their own.
const QString kCashEntryDate = CompanyFundEntries::createdAt;
// The name given to the summed column in the grouped read; the rows are read back under the same
// name.
const QString kCashSum = QStringLiteral("sum");

// The period's rows of `table` newest first; the columns include "id".
RowReader cashRowsOf(const QString &table, const ReportPeriod &period, const QString &columns,
    const QString &dateColumn, RowMaker toRow)
{
    // The date column goes in twice: it limits the rows to the period and also orders them, so
    // both work on the same date.
    return newestFirstRows(periodQuery(table, period, columns, dateColumn), dateColumn, toRow);
}

// A row of the day book: what the document or entry amounts to, in a column
// of its own, and beside it the money it moved in or out, if any. Only the
// cash columns add up to the net.
enum class Moved { None, In, Out };

// An amount of 500 gives the cells 500, 500, empty for In; 500, empty, 500 for Out; and 500,
// empty, empty for None. The unused cash cells stay empty instead of showing a zero.
ReportRow cashRow(
    const QString &date, const QString &type, const ReportValue &reference, Money amount, Moved moved)
{
    return { { date, type, reference, amount, moved == Moved::In ? ReportValue(amount) : ReportValue(),
                 moved == Moved::Out ? ReportValue(amount) : ReportValue() },
        sortKeyOf(date) };
}

// A bill to a party moves money through that party's payments; a bill
// without one was settled on the spot.
bool settledOnTheSpot(const backend::Record &bill)
{
    // Relies on a missing party id being read as empty text.
    return records::textField(bill, SaleBills::partyId).isEmpty();
}

// A sale to a party shows its amount but no cash in; the money appears in the row of the party's
// payment, so counting it here would count it twice.
ReportRow daySaleRow(const backend::Record &bill)
{
    return cashRow(records::textField(bill, kCashBillDate), QStringLiteral("Sale"),
        records::textField(bill, SaleBills::billNumber), moneyOf(bill, kTotalAmount),
        settledOnTheSpot(bill) ? Moved::In : Moved::None);
}

// The mirror of daySaleRow: a purchase settled on the spot is cash out.
ReportRow dayPurchaseRow(const backend::Record &bill)
{
    return cashRow(records::textField(bill, kCashBillDate), QStringLiteral("Purchase"),
        records::textField(bill, SaleBills::billNumber), moneyOf(bill, kTotalAmount),
        settledOnTheSpot(bill) ? Moved::Out : Moved::None);
}

// A note takes its amount back from its side's bills and moves only its
// party's balance, never money.
ReportRow dayNoteRow(const backend::Record &note, const QString &type)
{
    return cashRow(returnDateOf(note), type, returnNumberOf(note), -moneyOf(note, kTotalAmount), Moved::None);
}

ReportRow dayCreditNoteRow(const backend::Record &note)
{
    return dayNoteRow(note, creditNotes().type);
}

ReportRow dayDebitNoteRow(const backend::Record &note)
{
    return dayNoteRow(note, debitNotes().type);
}

// An expense is cash out whatever its mode, with its category standing as the reference.
ReportRow dayExpenseRow(const backend::Record &expense)
{
    return cashRow(records::textField(expense, kCashExpenseDate), QStringLiteral("Expense"),
        records::textField(expense, Expenses::category), moneyOf(expense, kCashAmount), Moved::Out);
}

// An uncleared payment is listed, marked, and moves nothing until completed.
ReportRow dayPaymentRow(const backend::Record &payment)
{
    const QString type = records::textField(payment, PartyPayments::paymentType);
    const bool uncleared = payments::isUnclearedPayment(payment);
    // The uncleared test comes first, so a pending payment moves nothing in either direction. Of
    // the others, any type but kPaymentIn counts as money out.
    const Moved moved = uncleared ? Moved::None : (type == payments::kPaymentIn ? Moved::In : Moved::Out);
    return cashRow(records::textField(payment, kCashPaymentDate),
        uncleared ? type + QStringLiteral(" (Pending)") : type,
        records::textField(payment, PartyPayments::note), moneyOf(payment, kCashAmount), moved);
}

// Entries of any account but "bank" are labelled as cash. The direction comes from isMoneyInRow,
// so the amount itself is shown as stored.
ReportRow dayManualEntryRow(const backend::Record &entry)
{
    const bool bank = records::textField(entry, CompanyFundEntries::account) == QStringLiteral("bank");
    return cashRow(records::textField(entry, kCashEntryDate),
        bank ? QStringLiteral("Bank Entry") : QStringLiteral("Cash Entry"),
        records::textField(entry, CompanyFundEntries::note), moneyOf(entry, kCashAmount),
        isMoneyInRow(entry) ? Moved::In : Moved::Out);
}

// Entries added by hand: no payment or expense made them.
backend::Query manualEntries(const ReportPeriod &period, const QString &columns)
{
    backend::Query entries = periodQuery(kCashFundEntries, period, columns, kCashEntryDate);
    // Entries made by a payment or an expense are already in the day book through that payment or
    // expense; without this filter they would be listed twice.
    entries.is(CompanyFundEntries::sourceType, QJsonValue::Null);
    return entries;
}

// The reads start together and are awaited in turn.
QCoro::Task<ReportValue> dayBookNet(ReportPeriod period)
{
    // A QCoro task starts when it is made, so making all five before the first await lets the
    // reads overlap. Awaiting each one where it is made would run them one by one.
    auto salesTask = kept::walkInTotal(kept::keptSaleBills(), period);
    auto purchasesTask = kept::walkInTotal(kept::keptPurchaseBills(), period);
    auto paymentsTask = kept::movedPayments(period);
    auto expensesTask = kept::expenseSum(period);
    auto manualTask = kept::manualEntriesNet(period);
    const Money sales = co_await salesTask;
    const Money purchases = co_await purchasesTask;
    const kept::PaymentSums payments = co_await paymentsTask;
    const Money expenses = co_await expensesTask;
    const Money manual = co_await manualTask;
    // Walk-in sales of 5000 and purchases of 2000, payments of 1500 in and 700 out, expenses of
    // 300 and manual entries of 100 net give 3600. The terms have to cover what the rows put in
    // the cash columns; the notes are absent because they move no money.
    co_return sales - purchases + payments.in - payments.out - expenses + manual;
}

// The figures behind both the cashflow's rows and its net, gathered in one place so that the two
// follow the same rule.
struct CashFigures
{
    kept::PaymentSums payments;
    Money expenses;
};

// Every payment and every expense of the period, whatever its mode (cash,
// bank, UPI, cheque): a payment not yet cleared counts once it is
// completed. Both from the totals the database keeps per month.
QCoro::Task<CashFigures> cashFigures(ReportPeriod period)
{
    // Both reads are started before either is awaited.
    auto paymentsTask = kept::movedPayments(period);
    auto expensesTask = kept::expenseSum(period);
    CashFigures figures;
    figures.payments = co_await paymentsTask;
    figures.expenses = co_await expensesTask;
    co_return figures;
}

// The cashflow's three rows, always all of them.
QCoro::Task<SourceWindow> cashflowWindow(ReportPeriod period, int offset)
{
    SourceWindow window;
    // Set before the offset is looked at, so a request past the start gets an empty last window
    // and reads nothing.
    window.exhausted = true;
    if (offset > 0)
        co_return window;
    auto figuresTask = cashFigures(period);
    const CashFigures figures = co_await figuresTask;
    // The outgoing amounts are wrapped in Deduction, which sets them apart from the money
    // received; cashflowNet subtracts the same two. The rows carry no sort key, as no other source
    // is merged with them.
    window.rows = { { { QStringLiteral("Total Cash Received (Payments In)"), figures.payments.in } },
        { { QStringLiteral("Less: Supplier Payments (Payments Out)"), Deduction { figures.payments.out } } },
        { { QStringLiteral("Less: Business Expenses"), Deduction { figures.expenses } } } };
    co_return window;
}

// Reads the figures for itself and does not depend on the rows having been read: 1500 in, 700 out
// and 300 of expenses give 500.
QCoro::Task<ReportValue> cashflowNet(ReportPeriod period)
{
    auto figuresTask = cashFigures(period);
    const CashFigures figures = co_await figuresTask;
    co_return figures.payments.in - figures.payments.out - figures.expenses;
}

// An account's own entries in the period: for the bank, non-cash payments,
// bank expenses and manual bank entries.
backend::Query accountEntries(const QString &account, const ReportPeriod &period, const QString &columns)
{
    backend::Query entries = periodQuery(kCashFundEntries, period, columns, kCashEntryDate);
    // Without this the cash and bank entries would mix, and the running balance of the statement
    // would no longer fit its closing balance.
    entries.eq(CompanyFundEntries::account, account);
    return entries;
}

// The account's real balance at the period's end: its opening plus every
// entry dated up to that end, whenever the period began (a balance brought
// forward is this less the period's entries).
QCoro::Task<Money> closingBalance(QString account, ReportPeriod period)
{
    auto openingsTask = FundsService::openings(period.companyId);
    // The empty start leaves the range open at the beginning, so entries from before the period
    // count too.
    const ReportPeriod upToEnd { period.companyId, QString(), period.endIso };
    auto entriesTask = kept::accountEntriesNet(account, upToEnd);
    const FundsSnapshot openings = co_await openingsTask;
    const Money entries = co_await entriesTask;
    // An opening of 10000 and entries of 2500 net give 12500. Any account other than "bank" takes
    // the cash opening.
    co_return (account == QLatin1String("bank") ? openings.openingBank : openings.openingCash) + entries;
}

// Turns the Money of closingBalance into the ReportValue that a report's total has to return.
QCoro::Task<ReportValue> bankClosing(ReportPeriod period)
{
    auto closingTask = closingBalance(QStringLiteral("bank"), period);
    const Money closing = co_await closingTask;
    co_return closing;
}

// Takes the first text that isn't empty, in the order note, source, category: an entry without a
// note but with a source shows the source. The fixed text is left for entries that have none of
// the three.
QString particularOf(const backend::Record &entry)
{
    for (const QString &column :
        { CompanyFundEntries::note, CompanyFundEntries::source, CompanyFundEntries::category }) {
        const QString text = records::textField(entry, column);
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Bank Entry");
}

// Newest first, each row with the balance after it: the newest row holds
// the closing balance and each older one that balance less the rows after
// it; the last row is the balance brought forward, which the oldest entry
// started from.
struct StatementState
{
    QString account;
    // Called with a count and no offset, so it keeps its own place among the entries; a state
    // therefore serves a single reader.
    PageRead entries;
    // The balance to print beside the next row. It begins as the closing balance and, once all
    // entries are read, has become the opening one.
    Money balanceAfterNext;
    // Whether the closing balance has been read; the rows can't be given a balance before that.
    bool started = false;
    // Set when a page comes back short, after which the entries are not asked again.
    bool exhausted = false;
    // Keeps the opening row from being added a second time when the reader is called again at the
    // end.
    bool openingShown = false;
};

ReportRow openingRow(const ReportPeriod &period, Money opening)
{
    // The first ten characters are the day, as in 2024-04-01 from 2024-04-01T00:00:00. A period
    // without a start leaves the date cell empty.
    const QString date = period.startIso.left(10);
    return { { date.isEmpty() ? ReportValue() : ReportValue(date), QStringLiteral("Opening Balance"),
                 ReportValue(), ReportValue(), opening },
        sortKeyOf(date) };
}

// Gives the next rows, at most count of them, and an empty list once the opening row has been
// given. The state changes across the awaits, so one call has to finish before the next begins. It
// is held by a shared pointer of this coroutine's own, which keeps it alive while suspended.
QCoro::Task<ReportRows> nextStatementRows(
    std::shared_ptr<StatementState> state, ReportPeriod period, int count)
{
    ReportRows rows;
    if (!state->started) {
        auto closingTask = closingBalance(state->account, period);
        state->balanceAfterNext = co_await closingTask;
        // Set after the await, so if the closing balance can't be read, the exception leaves
        // started false and the next call reads it again.
        state->started = true;
    }
    if (!state->exhausted) {
        auto readTask = state->entries(count);
        const backend::Records entries = co_await readTask;
        // A full page may or may not be the last. With 50 entries and a count of 50, the next call
        // reads an empty page and learns it there.
        state->exhausted = entries.size() < count;
        for (const backend::Record &entry : entries) {
            const bool in = isMoneyInRow(entry);
            const Money amount = moneyOf(entry, kCashAmount);
            const QString date = records::textField(entry, kCashEntryDate);
            // The row is built before the balance moves, because it shows the balance after its
            // own entry. The amount goes under credit or debit, and the other cell stays empty.
            rows.append({ { date, particularOf(entry), in ? ReportValue(amount) : ReportValue(),
                              in ? ReportValue() : ReportValue(amount), state->balanceAfterNext },
                sortKeyOf(date) });
            // Walks back in time, so money in is taken off and money out is put back. From a
            // closing balance of 500, an entry of 200 in shows 500 and leaves 300; an older one of
            // 100 out shows 300 and leaves 400, the balance brought forward.
            state->balanceAfterNext -= in ? amount : -amount;
        }
    }
    // Added when there is room within count: 49 entries for a count of 50 get the opening row in
    // the same call, while 50 entries leave it to the next call. A period without entries gives
    // this row alone.
    if (state->exhausted && !state->openingShown && rows.size() < count) {
        rows.append(openingRow(period, state->balanceAfterNext));
        state->openingShown = true;
    }
    co_return rows;
}

// No sort key is set, since the expense report reads one source that already arrives newest first.
ReportRow expenseRow(const backend::Record &expense)
{
    const QString category = records::textField(expense, Expenses::category);
    return { { records::textField(expense, kCashExpenseDate),
        category.isEmpty() ? QStringLiteral("General") : category,
        records::textField(expense, Expenses::note), moneyOf(expense, kCashAmount) } };
}

// The categories' sums in one grouped read (a company has few); none and
// an empty category are both "Uncategorized".
QCoro::Task<SourceWindow> expenseCategoryWindow(ReportPeriod period, int offset)
{
    SourceWindow window;
    // As in cashflowWindow, the first window holds everything, and a later offset gets an empty
    // one without a read.
    window.exhausted = true;
    if (offset > 0)
        co_return window;
    backend::Query groups = periodQuery(kCashExpenses, period,
        backend::selectList({ Expenses::category, backend::summed(Expenses::amount, kCashSum) }),
        kCashExpenseDate);
    // The merge below looks at the window's first row alone, so the groups without a category have
    // to arrive ahead of the named ones.
    groups.order(Expenses::category, true, true);
    auto readTask = groups.execute();
    const backend::Records rows = co_await readTask;
    for (const backend::Record &group : rows) {
        const QString category = records::textField(group, Expenses::category);
        const Money sum = moneyOf(group, kCashSum);
        // A null and an empty category are two groups to the database. With sums of 200 and 50
        // followed by Rent with 900, the second group is added to the first row, giving
        // Uncategorized 250 and Rent 900.
        if (category.isEmpty() && !window.rows.isEmpty()
            && std::get<QString>(window.rows.first().cells.first()) == QStringLiteral("Uncategorized")) {
            // std::get throws if a cell holds another type, so these rows must keep text in the
            // first cell and Money in the second.
            window.rows.first().cells[1] = std::get<Money>(window.rows.first().cells[1]) + sum;
            continue;
        }
        window.rows.append({ { category.isEmpty() ? QStringLiteral("Uncategorized") : category, sum } });
    }
    co_return window;
}

// The total of both expense reports, so the list and the categories show the same sum for a
// period.
QCoro::Task<ReportValue> expenseTotalValue(ReportPeriod period)
{
    auto sumTask = kept::expenseSum(period);
    const Money sum = co_await sumTask;
    co_return sum;
}

} // namespace

ReportDefinition dayBookReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    // In the order of the cells that cashRow builds; a column moved here has to move there too.
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Type"), ValueFormat::Text }, { QStringLiteral("Ref / Name"), ValueFormat::Text },
        { QStringLiteral("Amount"), ValueFormat::Money },
        { QStringLiteral("Cash In (+)"), ValueFormat::Money, MoneyFlow::In },
        { QStringLiteral("Cash Out (-)"), ValueFormat::Money, MoneyFlow::Out } };
    report.totalLabel = QStringLiteral("NET CASHFLOW");
    report.total = dayBookNet;
    // Opens new readers on each call. Seven sources are merged by date, and their row makers
    // decide what reaches the cash columns.
    report.rows = [](ReportPeriod period) {
        using backend::columns::SalesReturns;
        // Purchase bills and debit notes name their columns as sale bills and credit notes do.
        const QString billColumns = backend::selectList({ SaleBills::id, SaleBills::partyId, kCashBillDate,
            SaleBills::billNumber, SaleBills::totalAmount });
        // No party id is asked for, unlike for the bills: a note moves no money whether it has a
        // party or not.
        const QString noteColumns = backend::selectList({ SalesReturns::id, SalesReturns::returnDate,
            SalesReturns::returnNumber, SalesReturns::totalAmount });
        return newestFirst({ cashRowsOf(kSaleBills, period, billColumns, kCashBillDate, daySaleRow),
            noteRows(returnsQuery(creditNotes(), period, noteColumns), dayCreditNoteRow),
            cashRowsOf(kPurchaseBills, period, billColumns, kCashBillDate, dayPurchaseRow),
            noteRows(returnsQuery(debitNotes(), period, noteColumns), dayDebitNoteRow),
            cashRowsOf(kCashExpenses, period,
                backend::selectList({ Expenses::id, kCashExpenseDate, Expenses::category, Expenses::amount }),
                kCashExpenseDate, dayExpenseRow),
            cashRowsOf(kCashPayments, period,
                backend::selectList({ PartyPayments::id, kCashPaymentDate, PartyPayments::paymentType,
                    PartyPayments::note, PartyPayments::amount, PartyPayments::paymentStatus,
                    PartyPayments::transferStatus, PartyPayments::status }),
                kCashPaymentDate, dayPaymentRow),
            newestFirstRows(
                manualEntries(period,
                    backend::selectList({ CompanyFundEntries::id, kCashEntryDate, CompanyFundEntries::account,
                        CompanyFundEntries::type, CompanyFundEntries::note, kCashAmount })),
                kCashEntryDate, dayManualEntryRow) });
    };
    return report;
}

ReportDefinition cashflowReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Cashflow");
    report.columns = { { QStringLiteral("Metric"), ValueFormat::Text },
        { QStringLiteral("Amount"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("NET CASH IN HAND");
    report.total = cashflowNet;
    report.rows = [](ReportPeriod period) {
        // The requested count is ignored, because the window holds its three rows whatever the
        // count.
        return windowedRows([period](int offset, int) { return cashflowWindow(period, offset); });
    };
    return report;
}

ReportDefinition bankStatementReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Bank Statement");
    // nextStatementRows and openingRow both fill these five columns in this order, credit before
    // debit.
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Particular"), ValueFormat::Text }, { QStringLiteral("Credit"), ValueFormat::Money },
        { QStringLiteral("Debit"), ValueFormat::Money }, { QStringLiteral("Balance"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("CLOSING BALANCE");
    report.total = bankClosing;
    // Makes a new state for each reader, so reading the report again starts from the closing
    // balance and not from where an earlier reader stopped.
    report.rows = [](ReportPeriod period) -> RowReader {
        auto state = std::make_shared<StatementState>();
        state->account = QStringLiteral("bank");
        // Ordered by the entry date, descending. The balance is worked out backwards from the
        // closing one, so another order would put wrong balances beside the rows.
        state->entries = orderedPages(accountEntries(state->account, period,
                                          backend::selectList({ CompanyFundEntries::id, kCashEntryDate,
                                              CompanyFundEntries::type, kCashAmount, CompanyFundEntries::note,
                                              CompanyFundEntries::source, CompanyFundEntries::category })),
            { kCashEntryDate, false });
        // The reader holds the shared pointer, so the state lives as long as the reader does and
        // carries the balance from page to page.
        return [state, period](int count) { return nextStatementRows(state, period, count); };
    };
    return report;
}

ReportDefinition expenseReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Category"), ValueFormat::Text }, { QStringLiteral("Note"), ValueFormat::Text },
        { QStringLiteral("Amount"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL EXPENSES");
    report.total = expenseTotalValue;
    report.rows = [](ReportPeriod period) {
        // The id is asked for although no cell shows it, as cashRowsOf needs it among the columns.
        return cashRowsOf(kCashExpenses, period,
            backend::selectList(
                { Expenses::id, kCashExpenseDate, Expenses::category, Expenses::note, Expenses::amount }),
            kCashExpenseDate, expenseRow);
    };
    return report;
}

ReportDefinition expenseCategoryReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Expense Category Report");
    report.columns = { { QStringLiteral("Expense Category"), ValueFormat::Text },
        { QStringLiteral("Total Amount"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL EXPENSES");
    report.total = expenseTotalValue;
    report.rows = [](ReportPeriod period) {
        // The count is ignored here too: the categories come in one grouped read, and the total is
        // read on its own through expenseTotalValue.
        return windowedRows([period](int offset, int) { return expenseCategoryWindow(period, offset); });
    };
    return report;
}

} // namespace sorvik::reports
