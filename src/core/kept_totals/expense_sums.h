#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

// What a period's expenses add up to: the whole months from the totals the
// database keeps per month, the days outside them from the expenses.
namespace sorvik::kept {

QCoro::Task<Money> expenseSum(Period period);

} // namespace sorvik::kept
