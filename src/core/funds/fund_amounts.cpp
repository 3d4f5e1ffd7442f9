/*
 * Builds the amount fields for funds, which share a ceiling and two decimals and differ in name
 * and minimum, and checks amounts against them.
 */
#include "core/funds/fund_amounts.h"

namespace sorvik {

namespace {

constexpr Money kHundredCrore = Money::fromPaise(100'000'000'000LL);

NumberField moneyField(const QString &name, Money minimum)
{
    NumberField field;
    field.name = name;
    field.minimum = Decimal::fromMoney(minimum);
    field.maximum = Decimal::fromMoney(kHundredCrore);
    field.maxDecimals = 2;
    return field;
}

} // namespace

const NumberField &fundAmountField()
{
    static const NumberField field = moneyField(QStringLiteral("Amount"), Money::fromPaise(1));
    return field;
}

NumberField fundOpeningField(const QString &name)
{
    return moneyField(name, Money());
}

QString fundAmountProblem(Money amount, const NumberField &field)
{
    // Compared in paise first: an amount far beyond the bound is refused,
    // never converted.
    if (amount > kHundredCrore)
        return rangeProblem(field.maximum + Decimal::fromUnits(1), field);
    return rangeProblem(Decimal::fromMoney(amount), field);
}

} // namespace sorvik
