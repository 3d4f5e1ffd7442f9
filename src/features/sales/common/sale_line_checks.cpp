/*
 * Turns the typed text of an invoice or credit-note line into figures, stopping at the first
 * problem. Each text is read by the rules of its own field, and the result carries either figures
 * or a message, so callers must test figures before using them.
 */
#include "features/sales/common/sale_line_checks.h"

#include "features/sales/common/sale_number_fields.h"

namespace sorvik::sales {

namespace {

LineFiguresReading refused(const QString &problem)
{
    return LineFiguresReading{std::nullopt, problem};
}

} // namespace

LineFiguresReading readInvoiceLine(const QString &paid, const QString &free, const QString &price)
{
    const NumberReading paidRead = readNumber(paid, paidQtyField());
    if (!paidRead.ok())
        return refused(paidRead.error);
    const NumberReading freeRead = readNumber(free, freeQtyField());
    if (!freeRead.ok())
        return refused(freeRead.error);
    // The sum is tested, not paid alone, so a line of free units passes: 0 paid and 2 free is
    // accepted, 0 and 0 is refused.
    if ((*paidRead.value + *freeRead.value).isZero())
        return refused(QStringLiteral("Paid Qty + Free Qty must be above 0"));
    const NumberReading priceRead = readNumber(price, unitPriceField());
    if (!priceRead.ok())
        return refused(priceRead.error);
    return LineFiguresReading{LineFigures{*paidRead.value, *freeRead.value, *priceRead.value}, QString()};
}

LineFiguresReading readReturnLine(const QString &quantity, const QString &price)
{
    const NumberReading quantityRead = readNumber(quantity, returnQtyField());
    if (!quantityRead.ok())
        return refused(quantityRead.error);
    if (quantityRead.value->isZero())
        return refused(QStringLiteral("Quantity must be above 0"));
    const NumberReading priceRead = readNumber(price, unitPriceField());
    if (!priceRead.ok())
        return refused(priceRead.error);
    // A return has no free units, so that figure is a default Decimal.
    return LineFiguresReading{LineFigures{*quantityRead.value, Decimal(), *priceRead.value}, QString()};
}

} // namespace sorvik::sales
