#pragma once

#include <QString>
#include <QStringList>

// How the company's business category changes what the screens store and
// show. Screens ask for a trait here instead of comparing category names.
namespace sorvik {

struct CategoryTraits
{
    bool sizeVariations = false; // "Clothing": SKU, size and colour variations as batches
    bool weightAndUnit = false; // "Food Store", "Meat Shop"
    bool batchNumbersAndExpiry = true; // every category but "Clothing"
    bool generatedBatchNumbers = false; // "Meat Shop" purchase lines without a batch number
    bool newestBatchWhenSelling = false; // "Meat Shop"
    bool batchFieldsOnSaleLines = true; // every category but "Meat Shop"
};

// Compares exactly, as the rest of the program does; unknown texts act as "General".
CategoryTraits categoryTraits(const QString &businessCategory);

QStringList businessCategories();
// The units offered for weight, first one the default.
QStringList weightUnits();
// GST slabs offered on a new item, and the default one.
QList<double> gstSlabs();
inline constexpr double kDefaultGstSlab = 18;

} // namespace sorvik
