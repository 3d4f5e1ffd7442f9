/*
 * Turns a business category's name into the traits that switch features on or off, and supplies
 * the fixed lists of categories, weight units and tax rates.
 */
#include "core/business_category.h"

namespace sorvik {

CategoryTraits categoryTraits(const QString &businessCategory)
{
    // Branches change only some fields; "General", an unknown name or one in different case keeps
    // the defaults of CategoryTraits.
    CategoryTraits traits;
    if (businessCategory == QLatin1String("Clothing")) {
        traits.sizeVariations = true;
        traits.batchNumbersAndExpiry = false;
    } else if (businessCategory == QLatin1String("Food Store")) {
        traits.weightAndUnit = true;
    } else if (businessCategory == QLatin1String("Meat Shop")) {
        traits.weightAndUnit = true;
        traits.generatedBatchNumbers = true;
        traits.newestBatchWhenSelling = true;
        traits.batchFieldsOnSaleLines = false;
    }
    return traits;
}

QStringList businessCategories()
{
    // The comparisons in categoryTraits() are exact, so a name respelled here must change there
    // too.
    return { QStringLiteral("General"), QStringLiteral("Pharmacy"), QStringLiteral("Food Store"),
        QStringLiteral("Clothing"), QStringLiteral("Meat Shop"), QStringLiteral("Electronics"),
        QStringLiteral("Hardware") };
}

QStringList weightUnits()
{
    return { QStringLiteral("kg"), QStringLiteral("g"), QStringLiteral("ltr"), QStringLiteral("ml"),
        QStringLiteral("pcs"), QStringLiteral("box") };
}

QList<double> gstSlabs()
{
    return { 0, 5, 12, 18, 28 };
}

} // namespace sorvik
