#pragma once

#include "core/money.h"
#include "core/number_reader.h"

#include <QDate>
#include <QString>

#include <optional>

// How the cells of an import sheet (products, purchase lines) and of the
// product import's edit sheet are read. Numbers go through the one number
// reader, which here also takes a leading "₹"; a cell that is no number is
// refused with the field's message, never read as 0. An empty cell is 0.
namespace sorvik::xlsx {

NumberField importPriceField(const QString &name); // 0 to 100 crore, three decimals
NumberField importStockField(); // "Opening Stock": 0 to 10 lakh, three decimals
NumberField importGstField(); // "GST %": 0 to 100

NumberReading readImportNumber(const QString &cell, const NumberField &field);

// A GST percent: "18", "18%" and "0.18" (a fraction, without "%", above 0
// and below 1) all read 18; "1" reads 1.
NumberReading readImportGstRate(const QString &cell);

struct ExpiryReading
{
    std::optional<QDate> month; // first day of the month; none for an empty cell
    QString error; // set when a non-empty cell does not read

    bool ok() const { return error.isEmpty(); }
};

// A serial day (45717), "3/25", "12-2026" or an ISO date ("2025-03-15");
// two-digit years are 20xx. Serial days before 2000 are refused: a bare
// year such as 2025 would otherwise read as a day of 1905. A month the item
// owner would not store (storedExpiryBounds: 9999, 2120) is refused too.
ExpiryReading readImportExpiry(const QString &cell);

// Drops one trailing ".0" (a code stored as a number: "30.0" is "30").
QString normalizeHsn(const QString &cell);

// A number as the import shows it: shortest form, ".0" when whole ("120.0").
QString importNumberText(Decimal value);

} // namespace sorvik::xlsx
