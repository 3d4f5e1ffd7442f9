#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QString>

// The figures a sum gives back, read exactly.
namespace sorvik::kept {

// A sum of stored amounts, to the paisa; none (no rows) is 0.
Money moneyOf(const backend::Record &row, const QString &column);
// A sum of whole paise (a kept totals figure); none is 0.
Money paiseOf(const backend::Record &row, const QString &column);

} // namespace sorvik::kept
