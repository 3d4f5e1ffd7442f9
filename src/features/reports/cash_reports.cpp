#include "features/reports/cash_reports.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"

#include <memory>
#include <optional>

namespace sorvik::reports {

namespace {

const QString kCashExpenses = QStringLiteral("expenses");
const QString kCashPayments = QStringLiteral("party_payments");
const QString kCashFundEntries = QStringLiteral("company_fund_entries");
const QString kCashAmount = QStringLiteral("amount");
const QString kCashBillDate = QStringLiteral("bill_date");
const QString kCashExpenseDate = QStringLiteral("expense_date");
const QString kCashPaymentDate = QStringLiteral("payment_date");
const QString kCashEntryDate = QStringLiteral("created_at");
const QString kCashPaymentIn = QStringLiteral("Payment In");

backend::Query newestFirstOf(const QString &table, const ReportPeriod &period, const QString &columns,
                             const QString &dateColumn)
{
    backend::Query query = periodQuery(table, period, columns, dateColumn);
    query.order(dateColumn, false, false).order(QStringLiteral("id"));
    return query;
}

RowReader cashRowsOf(backend::Query query, RowMaker toRow)
{
    return windowedRows([query, toRow](int offset, int count) { return queryWindow(query, offset, count, toRow); });
}

// A deduction as the reports write it: "-₹30.00", "-₹0.00".
QString deduction(Money amount)
{
    return QStringLiteral("-₹") + fmt::fixed2(amount);
}

// The row of money in (true) or out: the amount in its own column.
ReportRow cashRow(const QString &date, const QString &type, const ReportValue &reference, Money amount, bool in)
{
    return {{date, type, reference, in ? ReportValue(amount) : ReportValue(), in ? ReportValue() : ReportValue(amount)},
            sortKeyOf(date)};
}

ReportRow daySaleRow(const backend::Record &bill)
{
    return cashRow(records::textField(bill, kCashBillDate), QStringLiteral("Sale"),
                   records::textField(bill, QStringLiteral("bill_number")), moneyOf(bill, kTotalAmount), true);
}

ReportRow dayPurchaseRow(const backend::Record &bill)
{
    return cashRow(records::textField(bill, kCashBillDate), QStringLiteral("Purchase"),
                   records::textField(bill, QStringLiteral("bill_number")), moneyOf(bill, kTotalAmount), false);
}

ReportRow dayExpenseRow(const backend::Record &expense)
{
    return cashRow(records::textField(expense, kCashExpenseDate), QStringLiteral("Expense"),
                   records::textField(expense, QStringLiteral("category")), moneyOf(expense, kCashAmount), false);
}

ReportRow dayPaymentRow(const backend::Record &payment)
{
    const QString type = records::textField(payment, QStringLiteral("payment_type"));
    return cashRow(records::textField(payment, kCashPaymentDate), type, records::textField(payment, QStringLiteral("note")),
                   moneyOf(payment, kCashAmount), type == kCashPaymentIn);
}

// A fund entry without a type is money in, as the funds count it.
bool entryIsIn(const backend::Record &entry)
{
    const QJsonValue type = entry.value(QStringLiteral("type"));
    return type.isNull() || type.isUndefined() || type.toString() == QStringLiteral("in");
}

ReportRow dayManualEntryRow(const backend::Record &entry)
{
    const bool bank = records::textField(entry, QStringLiteral("account")) == QStringLiteral("bank");
    return cashRow(records::textField(entry, kCashEntryDate), bank ? QStringLiteral("Bank Entry") : QStringLiteral("Cash Entry"),
                   records::textField(entry, QStringLiteral("note")), moneyOf(entry, kCashAmount), entryIsIn(entry));
}

// Entries added by hand: no payment or expense made them.
backend::Query manualEntries(const ReportPeriod &period, const QString &columns)
{
    backend::Query entries = periodQuery(kCashFundEntries, period, columns, kCashEntryDate);
    entries.is(QStringLiteral("source_type"), QJsonValue::Null);
    return entries;
}

// Money in less money out of entries: a type other than "in" is out.
QCoro::Task<Money> entriesNet(backend::Query entries)
{
    auto allTask = sumOf(entries, kCashAmount);
    const Money all = co_await allTask;
    entries.neq(QStringLiteral("type"), QStringLiteral("in"));
    auto outTask = sumOf(entries, kCashAmount);
    const Money out = co_await outTask;
    co_return all - out - out;
}

struct PaymentSums
{
    Money in;
    Money out;
};

QCoro::Task<PaymentSums> paymentSums(ReportPeriod period)
{
    auto allTask = sumOf(periodQuery(kCashPayments, period, kCashAmount, kCashPaymentDate), kCashAmount);
    const Money all = co_await allTask;
    backend::Query incoming = periodQuery(kCashPayments, period, kCashAmount, kCashPaymentDate);
    incoming.eq(QStringLiteral("payment_type"), kCashPaymentIn);
    auto inTask = sumOf(incoming, kCashAmount);
    const Money in = co_await inTask;
    co_return PaymentSums{in, all - in};
}

QCoro::Task<Money> periodAmount(QString table, QString dateColumn, ReportPeriod period)
{
    auto sumTask = sumOf(periodQuery(table, period, kCashAmount, dateColumn), kCashAmount);
    const Money sum = co_await sumTask;
    co_return sum;
}

// Bills without a party were paid on the spot; a party's bills count
// through that party's payments instead, never twice.
QCoro::Task<Money> walkInTotal(QString table, ReportPeriod period)
{
    backend::Query bills = periodQuery(table, period, kTotalAmount);
    bills.is(QStringLiteral("party_id"), QJsonValue::Null);
    auto sumTask = sumOf(bills, kTotalAmount);
    const Money sum = co_await sumTask;
    co_return sum;
}

QCoro::Task<ReportValue> dayBookNet(ReportPeriod period)
{
    auto salesTask = walkInTotal(kSaleBills, period);
    const Money sales = co_await salesTask;
    auto purchasesTask = walkInTotal(kPurchaseBills, period);
    const Money purchases = co_await purchasesTask;
    auto paymentsTask = paymentSums(period);
    const PaymentSums payments = co_await paymentsTask;
    auto expensesTask = periodAmount(kCashExpenses, kCashExpenseDate, period);
    const Money expenses = co_await expensesTask;
    auto manualTask = entriesNet(manualEntries(period, kCashAmount));
    const Money manual = co_await manualTask;
    co_return sales - purchases + payments.in - payments.out - expenses + manual;
}

QCoro::Task<Money> expensesTotal(ReportPeriod period)
{
    return periodAmount(kCashExpenses, kCashExpenseDate, period);
}

// The cashflow's three rows, always all of them.
QCoro::Task<SourceWindow> cashflowWindow(ReportPeriod period, int offset)
{
    SourceWindow window;
    window.exhausted = true;
    if (offset > 0)
        co_return window;
    auto paymentsTask = paymentSums(period);
    const PaymentSums payments = co_await paymentsTask;
    auto expensesTask = expensesTotal(period);
    const Money expenses = co_await expensesTask;
    window.rows = {{{QStringLiteral("Total Cash Received (Payments In)"), payments.in}},
                   {{QStringLiteral("Less: Supplier Payments (Payments Out)"), deduction(payments.out)}},
                   {{QStringLiteral("Less: Business Expenses"), deduction(expenses)}}};
    co_return window;
}

QCoro::Task<ReportValue> cashflowNet(ReportPeriod period)
{
    auto paymentsTask = paymentSums(period);
    const PaymentSums payments = co_await paymentsTask;
    auto expensesTask = expensesTotal(period);
    const Money expenses = co_await expensesTask;
    co_return payments.in - payments.out - expenses;
}

// The bank's own entries: non-cash payments, bank expenses, manual bank entries.
backend::Query bankEntries(const ReportPeriod &period, const QString &columns)
{
    backend::Query entries = periodQuery(kCashFundEntries, period, columns, kCashEntryDate);
    entries.eq(QStringLiteral("account"), QStringLiteral("bank"));
    return entries;
}

QCoro::Task<ReportValue> bankClosing(ReportPeriod period)
{
    auto netTask = entriesNet(bankEntries(period, kCashAmount));
    const Money net = co_await netTask;
    co_return net;
}

QString particularOf(const backend::Record &entry)
{
    for (const char *column : {"note", "source", "category"}) {
        const QString text = records::textField(entry, QString::fromLatin1(column));
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Bank Entry");
}

// Newest first, each row with the balance after it: the balance is added
// oldest to newest, so the newest row holds the period's closing balance
// and each older one that balance less the rows after it.
struct BankState
{
    std::optional<backend::Query> entries;
    Money balanceAfterNext;
    bool started = false;
    int offset = 0;
    bool exhausted = false;
};

QCoro::Task<ReportRows> nextBankRows(std::shared_ptr<BankState> state, ReportPeriod period, int count)
{
    ReportRows rows;
    if (!state->started) {
        auto netTask = entriesNet(bankEntries(period, kCashAmount));
        state->balanceAfterNext = co_await netTask;
        state->started = true;
    }
    if (state->exhausted)
        co_return rows;
    backend::Query window = *state->entries;
    window.range(state->offset, state->offset + count - 1);
    auto readTask = window.execute();
    const backend::Records entries = co_await readTask;
    state->offset += count;
    state->exhausted = entries.size() < count;
    for (const backend::Record &entry : entries) {
        const bool in = entryIsIn(entry);
        const Money amount = moneyOf(entry, kCashAmount);
        const QString date = records::textField(entry, kCashEntryDate);
        rows.append({{date, particularOf(entry), in ? ReportValue(amount) : ReportValue(),
                      in ? ReportValue() : ReportValue(amount), state->balanceAfterNext},
                     sortKeyOf(date)});
        state->balanceAfterNext -= in ? amount : -amount;
    }
    co_return rows;
}

ReportRow expenseRow(const backend::Record &expense)
{
    const QString category = records::textField(expense, QStringLiteral("category"));
    return {{records::textField(expense, kCashExpenseDate), category.isEmpty() ? QStringLiteral("General") : category,
             records::textField(expense, QStringLiteral("note")), moneyOf(expense, kCashAmount)}};
}

// The categories' sums in one grouped read (a company has few); none and
// an empty category are both "Uncategorized".
QCoro::Task<SourceWindow> expenseCategoryWindow(ReportPeriod period, int offset)
{
    SourceWindow window;
    window.exhausted = true;
    if (offset > 0)
        co_return window;
    backend::Query groups = periodQuery(kCashExpenses, period, QStringLiteral("category, sum:amount.sum()"), kCashExpenseDate);
    groups.order(QStringLiteral("category"), true, true);
    auto readTask = groups.execute();
    const backend::Records rows = co_await readTask;
    for (const backend::Record &group : rows) {
        const QString category = records::textField(group, QStringLiteral("category"));
        const Money sum = moneyOf(group, QStringLiteral("sum"));
        if (category.isEmpty() && !window.rows.isEmpty()
            && std::get<QString>(window.rows.first().cells.first()) == QStringLiteral("Uncategorized")) {
            window.rows.first().cells[1] = std::get<Money>(window.rows.first().cells[1]) + sum;
            continue;
        }
        window.rows.append({{category.isEmpty() ? QStringLiteral("Uncategorized") : category, sum}});
    }
    co_return window;
}

QCoro::Task<ReportValue> expenseTotalValue(ReportPeriod period)
{
    auto sumTask = expensesTotal(period);
    const Money sum = co_await sumTask;
    co_return sum;
}

} // namespace

ReportDefinition dayBookReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},
                      {QStringLiteral("Type"), ValueFormat::Text},
                      {QStringLiteral("Ref / Name"), ValueFormat::Text},
                      {QStringLiteral("Cash In (+)"), ValueFormat::Money},
                      {QStringLiteral("Cash Out (-)"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("NET CASHFLOW");
    report.total = dayBookNet;
    report.rows = [](ReportPeriod period) {
        const QString billColumns = QStringLiteral("id, bill_date, bill_number, total_amount");
        return newestFirst(
            {cashRowsOf(newestFirstOf(kSaleBills, period, billColumns, kCashBillDate), daySaleRow),
             cashRowsOf(newestFirstOf(kPurchaseBills, period, billColumns, kCashBillDate), dayPurchaseRow),
             cashRowsOf(newestFirstOf(kCashExpenses, period, QStringLiteral("id, expense_date, category, amount"), kCashExpenseDate),
                    dayExpenseRow),
             cashRowsOf(newestFirstOf(kCashPayments, period, QStringLiteral("id, payment_date, payment_type, note, amount"),
                                  kCashPaymentDate),
                    dayPaymentRow),
             cashRowsOf([&] {
                 backend::Query entries = manualEntries(period, QStringLiteral("id, created_at, account, type, note, amount"));
                 entries.order(kCashEntryDate, false, false).order(QStringLiteral("id"));
                 return entries;
             }(),
                    dayManualEntryRow)});
    };
    return report;
}

ReportDefinition cashflowReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Cashflow");
    report.columns = {{QStringLiteral("Metric"), ValueFormat::Text}, {QStringLiteral("Amount"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("NET CASH IN HAND");
    report.total = cashflowNet;
    report.rows = [](ReportPeriod period) {
        return windowedRows([period](int offset, int) { return cashflowWindow(period, offset); });
    };
    return report;
}

ReportDefinition bankStatementReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Bank Statement");
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},
                      {QStringLiteral("Particular"), ValueFormat::Text},
                      {QStringLiteral("Credit"), ValueFormat::Money},
                      {QStringLiteral("Debit"), ValueFormat::Money},
                      {QStringLiteral("Balance"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("CLOSING BALANCE");
    report.total = bankClosing;
    report.rows = [](ReportPeriod period) -> RowReader {
        auto state = std::make_shared<BankState>();
        state->entries = bankEntries(period, QStringLiteral("id, created_at, type, amount, note, source, category"));
        state->entries->order(kCashEntryDate, false, false).order(QStringLiteral("id"));
        return [state, period](int count) { return nextBankRows(state, period, count); };
    };
    return report;
}

ReportDefinition expenseReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},
                      {QStringLiteral("Category"), ValueFormat::Text},
                      {QStringLiteral("Note"), ValueFormat::Text},
                      {QStringLiteral("Amount"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("TOTAL EXPENSES");
    report.total = expenseTotalValue;
    report.rows = [](ReportPeriod period) {
        return cashRowsOf(newestFirstOf(kCashExpenses, period, QStringLiteral("id, expense_date, category, note, amount"),
                                    kCashExpenseDate),
                      expenseRow);
    };
    return report;
}

ReportDefinition expenseCategoryReport()
{
    ReportDefinition report;
    report.title = QStringLiteral("Expense Category Report");
    report.columns = {{QStringLiteral("Expense Category"), ValueFormat::Text},
                      {QStringLiteral("Total Amount"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("TOTAL EXPENSES");
    report.total = expenseTotalValue;
    report.rows = [](ReportPeriod period) {
        return windowedRows([period](int offset, int) { return expenseCategoryWindow(period, offset); });
    };
    return report;
}

} // namespace sorvik::reports
