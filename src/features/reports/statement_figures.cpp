/*
 * Works out the profit and loss statement and the balance sheet from sums the backend makes,
 * awaiting one read after another and doing the last arithmetic here. An error in a read ends the
 * calculation, except that the balance sheet records a failed funds read and goes on.
 */
#include "features/reports/statement_figures.h"

#include "backend/backend_client.h"
#include "backend/schema/expense_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/select_list.h"
#include "core/error_text.h"
#include "core/funds/funds_service.h"
#include "core/kept_totals/expense_sums.h"
#include "core/kept_totals/party_profit_totals.h"
#include "core/kept_totals/sale_totals.h"
#include "core/records/record_fields.h"
#include "core/stock_value.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

namespace sorvik::reports {

using backend::columns::Expenses;
using backend::columns::Parties;

namespace {

const QString kBalanceSum = QStringLiteral("sum");

// Σ balance of the parties of one type (any case) whose balance lies on
// one side of zero: one sum per type, as a company has few.
QCoro::Task<Money> partyBalances(QString companyId, QString type, bool aboveZero)
{
    backend::Query sums = backend::backend().from(Parties::table);
    // Selecting the type beside the sum gives one group per spelling, so "Customer" with 300 and
    // "customer" with 200 are added below to 500.
    sums.select(backend::selectList({ Parties::partyType, backend::summed(Parties::balance, kBalanceSum) }))
        .eq(Parties::companyId, companyId);
    // Filtered before summing, so opposite balances don't cancel: customers at 500 and −200 give
    // receivables of 500, not 300.
    if (aboveZero)
        sums.gt(Parties::balance, 0);
    else
        sums.lt(Parties::balance, 0);
    auto readTask = sums.execute();
    const backend::Records groups = co_await readTask;
    Money total;
    for (const backend::Record &group : groups) {
        if (records::textField(group, Parties::partyType).compare(type, Qt::CaseInsensitive) == 0)
            total += moneyOf(group, kBalanceSum);
    }
    co_return total;
}

} // namespace

QCoro::Task<ProfitAndLoss> loadProfitAndLoss(QString companyId, std::optional<DateRange> range)
{
    // Empty bounds stand for all time.
    ReportPeriod period { companyId, {}, {} };
    if (range) {
        period.startIso = rangeStartIso(range->start);
        period.endIso = rangeEndIso(range->end);
    }
    auto billsTask = kept::billGroups(period);
    const kept::BillGroup bills = kept::allBills(co_await billsTask);
    // What each invoice's goods cost, as kept on it (rounded per invoice), so
    // the gross profit is Bill Wise Profit's for the same period.
    auto costTask = kept::periodProfitFigures(kept::invoiceProfits(), period);
    const Money cost = (co_await costTask).cost;
    auto expensesTask = kept::expenseSum(period);
    const Money expenses = co_await expensesTask;
    // Credit notes take back sales, their tax and discount, and the cost of
    // the goods they put back into batches (as kept on each note).
    auto notesTask = returnSums(creditNotes(), period);
    const ReturnSums notes = co_await notesTask;
    auto returnedTask = kept::periodProfitFigures(kept::creditNoteProfits(), period);
    const Money returned = (co_await returnedTask).cost;

    ProfitAndLoss figures;
    figures.taxCollected = bills.tax - notes.tax;
    figures.discountsGiven = bills.discount - notes.discount;
    // Bills of 1180 with 180 tax and notes of 118 with 18 tax give 1000 − 100 = 900. A cost of 700
    // less 60 returned is 640, so gross profit is 260, and expenses of 100 leave 160.
    figures.netSales = (bills.total - bills.tax) - (notes.total - notes.tax);
    figures.costOfGoods = cost - returned;
    figures.grossProfit = figures.netSales - figures.costOfGoods;
    figures.expenses = expenses;
    figures.netProfit = figures.grossProfit - expenses;
    // Counts the bills; credit notes don't lower it.
    figures.invoiceCount = bills.bills;
    co_return figures;
}

QCoro::Task<BalanceSheet> loadBalanceSheet(QString companyId)
{
    BalanceSheet sheet;
    auto stockTask = stock::loadStockValue(companyId);
    sheet.stockValue = co_await stockTask;
    auto receivablesTask = partyBalances(companyId, QStringLiteral("customer"), true);
    sheet.receivables = co_await receivablesTask;
    auto payablesTask = partyBalances(companyId, QStringLiteral("supplier"), false);
    // The sum is of balances below zero, so −400 becomes a payable of 400.
    sheet.payables = -(co_await payablesTask);
    backend::Query expenses = backend::backend().from(Expenses::table);
    expenses.eq(Expenses::companyId, companyId);
    auto expensesTask = sumOf(expenses, Expenses::amount);
    sheet.expenses = co_await expensesTask;
    try {
        // Both figures are set after the wait, so a failure leaves cash and bank at their starting
        // value together and the totals go on without them.
        auto fundsTask = FundsService::balances(companyId);
        const FundsBalances funds = co_await fundsTask;
        sheet.cashInHand = funds.cash;
        sheet.bankBalance = funds.bank;
    } catch (const std::exception &error) {
        sheet.fundsError = errorText(error);
    }
    // Computed last, when the parts are in: stock 1000, receivables 500, cash 200 and bank 300
    // make 2000, and payables of 400 leave a net worth of 1600.
    sheet.totalAssets = sheet.stockValue + sheet.receivables + sheet.cashInHand + sheet.bankBalance;
    sheet.totalLiabilities = sheet.payables;
    sheet.netWorth = sheet.totalAssets - sheet.totalLiabilities;
    co_return sheet;
}

} // namespace sorvik::reports
