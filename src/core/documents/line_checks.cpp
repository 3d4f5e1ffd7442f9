/*
 * Checks the figures of a document line by two paths that share the same field rules. Typed text
 * goes through a reader, which stops at the first bad figure and returns either the figures or a
 * message; figures already held as decimals go through lineFiguresProblem, which returns a message
 * or "". The kinds differ only in the LineFields they pass, so a new kind of line needs a field
 * set and a thin reader. In both paths the quantities are checked before their sum, and the price
 * comes last.
 */
#include "core/documents/line_checks.h"

#include "core/documents/document_number_fields.h"

namespace sorvik::documents {

namespace {

LineFiguresReading refused(const QString &problem)
{
    return LineFiguresReading { std::nullopt, problem };
}

// Paid and free units together must be above 0.
QString nothingToBill(Decimal paid, Decimal free, const LineFields &fields)
{
    // Tests the sum for zero only, so paid -2 with free 1 would pass here; callers check each
    // quantity against its field first.
    if (!(paid + free).isZero())
        return QString();
    if (fields.freeQuantity)
        return QStringLiteral("%1 + %2 must be above 0").arg(fields.quantity.name, fields.freeQuantity->name);
    return QStringLiteral("%1 must be above 0").arg(fields.quantity.name);
}

// A figure with more decimals than its field takes, refused as the field's
// reader refuses it.
QString decimalsProblem(Decimal value, const NumberField &field)
{
    // `unit` is the smallest step the field allows, counted in the decimal's stored units. If
    // kPlaces were 3, a field of 2 decimals gives 10: 1.250 is 1250 and passes, 1.255 is 1255 and
    // leaves 5. A field allowing kPlaces decimals or more gives 1 and passes everything.
    std::int64_t unit = 1;
    for (int place = field.maxDecimals; place < Decimal::kPlaces; ++place)
        unit *= 10;
    if (value.units() % unit == 0)
        return QString();
    if (field.maxDecimals == 0)
        return QStringLiteral("%1 must be a whole number").arg(field.name);
    return QStringLiteral("%1 can have at most %2 decimals").arg(field.name).arg(field.maxDecimals);
}

// The range first, then the decimals.
QString figureProblem(Decimal value, const NumberField &field)
{
    const QString outside = rangeProblem(value, field);
    return outside.isEmpty() ? decimalsProblem(value, field) : outside;
}

} // namespace

LineFields invoiceLineFields()
{
    return LineFields { paidQtyField(), freeQtyField(), unitPriceField() };
}

LineFields returnLineFields()
{
    return LineFields { returnQtyField(), std::nullopt, unitPriceField() };
}

// The first problem found wins, since each later check runs only while the message is empty. The
// price is held to its range alone, without the decimals check the quantities get.
QString lineFiguresProblem(const LineFigures &figures, const LineFields &fields)
{
    QString problem = figureProblem(figures.paid, fields.quantity);
    if (problem.isEmpty() && fields.freeQuantity)
        problem = figureProblem(figures.free, *fields.freeQuantity);
    if (problem.isEmpty())
        problem = nothingToBill(figures.paid, figures.free, fields);
    if (problem.isEmpty())
        problem = rangeProblem(figures.price, fields.unitPrice);
    return problem;
}

namespace {

// `fields.freeQuantity` must be set, as it is read without a test; both callers pass field sets
// that have it.
LineFiguresReading readPaidAndFreeLine(
    const LineFields &fields, const QString &paid, const QString &free, const QString &price)
{
    const NumberReading paidRead = readNumber(paid, fields.quantity);
    if (!paidRead.ok())
        return refused(paidRead.error);
    const NumberReading freeRead = readNumber(free, *fields.freeQuantity);
    if (!freeRead.ok())
        return refused(freeRead.error);
    // Comes before the price is read, so a line with nothing to bill is told so even when its
    // price is bad as well.
    const QString empty = nothingToBill(*paidRead.value, *freeRead.value, fields);
    if (!empty.isEmpty())
        return refused(empty);
    const NumberReading priceRead = readNumber(price, fields.unitPrice);
    if (!priceRead.ok())
        return refused(priceRead.error);
    return LineFiguresReading { LineFigures { *paidRead.value, *freeRead.value, *priceRead.value },
        QString() };
}

} // namespace

LineFields receivedLineFields()
{
    return LineFields { receivedPaidQtyField(), receivedFreeQtyField(), purchasePriceField() };
}

LineFiguresReading readInvoiceLine(const QString &paid, const QString &free, const QString &price)
{
    return readPaidAndFreeLine(invoiceLineFields(), paid, free, price);
}

LineFiguresReading readReceivedLine(const QString &paid, const QString &free, const QString &price)
{
    return readPaidAndFreeLine(receivedLineFields(), paid, free, price);
}

namespace {

// For kinds without free units: free counts as zero, so the quantity alone must be above 0.
LineFiguresReading readQuantityAndPrice(
    const LineFields &fields, const QString &quantity, const QString &price)
{
    const NumberReading quantityRead = readNumber(quantity, fields.quantity);
    if (!quantityRead.ok())
        return refused(quantityRead.error);
    const QString empty = nothingToBill(*quantityRead.value, Decimal(), fields);
    if (!empty.isEmpty())
        return refused(empty);
    const NumberReading priceRead = readNumber(price, fields.unitPrice);
    if (!priceRead.ok())
        return refused(priceRead.error);
    return LineFiguresReading { LineFigures { *quantityRead.value, Decimal(), *priceRead.value }, QString() };
}

} // namespace

LineFiguresReading readReturnLine(const QString &quantity, const QString &price)
{
    return readQuantityAndPrice(returnLineFields(), quantity, price);
}

LineFields debitNoteLineFields()
{
    return LineFields { debitQtyField(), std::nullopt, debitPriceField() };
}

LineFiguresReading readDebitNoteLine(const QString &quantity, const QString &price)
{
    return readQuantityAndPrice(debitNoteLineFields(), quantity, price);
}

} // namespace sorvik::documents
