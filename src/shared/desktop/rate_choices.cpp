/*
 * Fills and reads combo boxes of percent rates, keeping each rate's integer units as item data.
 * Lookup and reading back use those units, not the displayed text.
 */
#include "shared/desktop/rate_choices.h"

#include "core/number_format.h"

#include <QComboBox>

namespace sorvik {

namespace {

QVariant rateData(Decimal rate)
{
    return QVariant::fromValue(static_cast<qlonglong>(rate.units()));
}

QString rateText(Decimal rate)
{
    return fmt::plainDecimal(rate) + QLatin1Char('%');
}

} // namespace

void addRateChoices(QComboBox *combo, const QList<Decimal> &rates, const QString &zeroText)
{
    for (const Decimal rate : rates)
        combo->addItem(rate.isZero() && !zeroText.isEmpty() ? zeroText : rateText(rate), rateData(rate));
}

void selectRate(QComboBox *combo, Decimal rate)
{
    int index = combo->findData(rateData(rate));
    if (index < 0) {
        // Appended last with its number as text, so a zero added here does not get the zeroText of
        // addRateChoices().
        combo->addItem(rateText(rate), rateData(rate));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

Decimal rateAt(const QComboBox *combo, int index)
{
    // Index -1 has no data, which converts to 0.
    return Decimal::fromUnits(combo->itemData(index).toLongLong());
}

Decimal chosenRate(const QComboBox *combo)
{
    return rateAt(combo, combo->currentIndex());
}

} // namespace sorvik
