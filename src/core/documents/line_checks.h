#pragma once

#include "core/money.h"
#include "core/number_reader.h"

#include <QString>

#include <optional>

// The figures of a document line, checked: quantities and price not below 0
// and within their fields, something to bill. The editors read typed text
// through here, and the save checks its draft's lines with the same rule.
namespace sorvik::documents {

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

// How a kind names its line figures; a kind without free units has no
// free field.
struct LineFields
{
    NumberField quantity;
    std::optional<NumberField> freeQuantity;
    NumberField unitPrice;
};

LineFields invoiceLineFields(); // "Paid Qty", "Free Qty", "Unit Price"
LineFields returnLineFields(); // "Quantity", "Unit Price"
LineFields receivedLineFields(); // "Paid Qty", "Free Qty", "Purchase Price", three decimals each
LineFields debitNoteLineFields(); // "Return Qty", "Purchase Price", three decimals each

// The message for figures already read, or "" when they can be stored.
QString lineFiguresProblem(const LineFigures &figures, const LineFields &fields);

// An invoice line: "Paid Qty" (empty is 1), "Free Qty" and "Unit Price"
// (empty is 0);
// paid + free must be above 0.
LineFiguresReading readInvoiceLine(const QString &paid, const QString &free, const QString &price);

// A received line: "Paid Qty" (empty is 1), "Free Qty" (empty is 0) and
// "Purchase Price" (required); paid + free must be above 0.
LineFiguresReading readReceivedLine(const QString &paid, const QString &free, const QString &price);

// A credit-note line: "Quantity" above 0 and "Unit Price".
LineFiguresReading readReturnLine(const QString &quantity, const QString &price);

// A debit-note line: "Return Qty" above 0 (empty is 1) and "Purchase Price"
// (empty is 0).
LineFiguresReading readDebitNoteLine(const QString &quantity, const QString &price);

} // namespace sorvik::documents
