#pragma once

#include "core/money.h"

#include <QList>
#include <QString>
#include <QVariant>

class QLayout;
class QWidget;

// Pieces both purchase editors (the bill and the debit note) are built from.
namespace sorvik::purchases {

// The bill-level GST choices: 0, 5, 12, 18, 28 percent.
const QList<Decimal> &billTaxRates();

// One line of the totals: the label left, "₹" and the amount right ("-"
// before a negative one, shown in green). Its value label is named
// "calc:<label>" for tests.
QWidget *makeTotalRow(QWidget *parent, const QString &label, Money amount, bool isNegative = false);

// Takes every widget out of `layout`; they go later, since the clicked
// button may be among them.
void clearEditorLayout(QLayout *layout);

// Closes an editor screen through the navigator with `result`.
void closeEditorScreen(QWidget *screen, const QVariant &result = {});

} // namespace sorvik::purchases
