#pragma once

#include "core/money.h"
#include "core/number_reader.h"

#include <QString>

// The ranges of the funds' amounts, shared by the funds screen's fields and
// the funds service, which refuses what the fields refuse.
namespace sorvik {

// A manual entry's amount: above 0 up to ₹100 crore, two decimals.
const NumberField &fundAmountField();
// An opening: 0 up to ₹100 crore, two decimals ("Opening Cash", "Opening Bank").
NumberField fundOpeningField(const QString &name);

// The field's message for an amount outside its range, or "".
QString fundAmountProblem(Money amount, const NumberField &field);

} // namespace sorvik
