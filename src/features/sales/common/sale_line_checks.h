#pragma once

#include "core/money.h"

#include <QString>

#include <optional>

// The figures of an invoice or credit-note line, read with the shared number
// reader and checked: quantities and price not below 0, something to bill.
namespace sorvik::sales {

struct LineFigures
{
    Decimal paid;
    Decimal free;
    Decimal price;
};

struct LineFiguresReading
{
    std::optional<LineFigures> figures;
    QString problem; // the message for the sheet when figures is empty
};

// An invoice line: "Paid Qty" (empty is 1), "Free Qty" and "Unit Price"
// (empty is 0);
// paid + free must be above 0.
LineFiguresReading readInvoiceLine(const QString &paid, const QString &free, const QString &price);

// A credit-note line: "Quantity" above 0 and "Unit Price".
LineFiguresReading readReturnLine(const QString &quantity, const QString &price);

} // namespace sorvik::sales
