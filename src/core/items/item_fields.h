#pragma once

#include "backend/query.h"
#include "core/number_reader.h"

#include <QDate>

#include <optional>

// The ranges of the inventory's number fields, for the forms that read them
// and the owner that stores them alike: prices up to 100 crore with three
// decimals, tax rates 0 to 100, stock quantities up to 10 lakh with three
// decimals.
namespace sorvik::items {

NumberField unitPriceField(const QString &name);
NumberField taxRateField(const QString &name);
NumberField stockQuantityField(const QString &name);
// Add Product's opening stock: whole units below 10 lakh.
NumberField openingStockField();

// The same field, reading an empty text as 0.
NumberField emptyAsZero(NumberField field);

// The refusal of an `items` row handed to the owner: a name that is empty
// (for a new item, or when the row names one), a figure that is no number
// or outside its field's range ("abc", 1e308, a GST of -5). None for a row
// it stores.
std::optional<QString> itemRowProblem(const backend::Record &row, bool isNew);

// The same for a `batches` row: its figures, and an expiry outside
// storedExpiryBounds(today).
std::optional<QString> batchRowProblem(const backend::Record &row, const QDate &today);

} // namespace sorvik::items
