#pragma once

#include "core/money.h"

#include <QString>

#include <optional>

namespace sorvik::payments {

// A typed payment amount: above 0 up to ₹100 crore, at most two decimals,
// grouping commas allowed ("1,500"); nothing for anything else, never 0 in
// its place. The payment form and the ledger's payment sheet read it alike.
std::optional<Money> readPaymentAmount(const QString &text);

} // namespace sorvik::payments
