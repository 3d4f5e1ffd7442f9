#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

// A sale document's taxable amount and tax shared over its lines as its
// totals were made, so sums of the shares by HSN and rate add up to the
// documents to the paisa.
namespace sorvik::documents {

struct ShareLine
{
    QString itemId; // "" for a line without a product
    Decimal rate; // the line's GST in percent
    Money amount; // as charged
};

struct TaxShare
{
    Money taxable;
    Money tax;
};

// One share per line, in the lines' order. The lines of one item and rate
// are shared out together first (in the order of item and rate), the
// taxable amount (`total` less `tax`) in proportion to their amounts and
// the tax in proportion to each group's GST on its share (its rate plus
// `billRate`); each group's share is then spread over its lines by amount.
QList<TaxShare> taxShares(Money total, Money tax, Decimal billRate, const QList<ShareLine> &lines);

// `amount` spread over weights to the paisa, adding up to it exactly: each
// share is the rounded running share less the one before it. Equal shares
// when the weights add up to nothing.
QList<Money> spreadByWeight(Money amount, const QList<Exact> &weights);

} // namespace sorvik::documents
