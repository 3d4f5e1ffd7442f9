#pragma once

#include "core/money.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// Pieces both purchase editors (the bill and the debit note) are built from.
namespace sorvik::purchases {

// The bill-level GST choices: 0, 5, 12, 18, 28 percent.
const QList<Decimal> &billTaxRates();

// Closes an editor screen through the navigator with `result`.
void closeEditorScreen(QWidget *screen, const QVariant &result = {});

} // namespace sorvik::purchases
