#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

class QComboBox;

// Drop-downs of tax rates in percent. Each choice carries the rate's exact
// units, so a stored rate finds its choice by exact value.
namespace sorvik {

// Adds "<rate>%" for each rate; 0 reads `zeroText` when one is given.
void addRateChoices(QComboBox *combo, const QList<Decimal> &rates, const QString &zeroText = QString());

// Selects `rate`; a rate outside the offered ones is added as it is, so a
// stored rate is kept until the user picks another.
void selectRate(QComboBox *combo, Decimal rate);

// The rate of the selected choice (0 without one).
Decimal chosenRate(const QComboBox *combo);
Decimal rateAt(const QComboBox *combo, int index);

} // namespace sorvik
