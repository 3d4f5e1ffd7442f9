#pragma once

#include "core/period_presets.h"
#include "features/reports/report_definition.h"

#include <optional>

// The figures of the profit and loss statement and of the balance sheet,
// each from a handful of the backend's sums.
namespace sorvik::reports {

struct ProfitAndLoss
{
    Money netSales; // Σ (total − tax) of the sales bills less that of the credit notes
    Money costOfGoods; // each invoice's kept cost less each credit note's, as Bill Wise Profit sums them
    Money grossProfit;
    Money expenses;
    Money netProfit;
    Money taxCollected;
    Money discountsGiven;
    qint64 invoiceCount = 0;
};

// The period's figures; no range is all time. Throws BackendError.
QCoro::Task<ProfitAndLoss> loadProfitAndLoss(QString companyId, std::optional<DateRange> range);

struct BalanceSheet
{
    Money stockValue; // the one stock value (core/stock_value.h)
    Money receivables; // customers' balances above zero
    Money cashInHand;
    Money bankBalance;
    Money totalAssets;
    Money payables; // suppliers' balances below zero, as a positive figure
    Money totalLiabilities;
    Money netWorth;
    // Every expense of the company: shown for information, outside the
    // totals, as it already lowered cash or bank.
    Money expenses;
    // Why cash and bank could not be read; the totals then leave them out
    // and say so rather than count them as nothing.
    std::optional<QString> fundsError;
};

// The company's position now. Throws BackendError for every read but the
// funds', whose failure is kept in `fundsError`.
QCoro::Task<BalanceSheet> loadBalanceSheet(QString companyId);

} // namespace sorvik::reports
