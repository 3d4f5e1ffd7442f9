#pragma once

#include "features/parties/party_ledger_data.h"

#include <QColor>
#include <QStyledItemDelegate>

namespace sorvik::parties {

// Colours of a ledger row: the opening purple, a bill green for "+" and red
// for "−", a payment in green and any other payment red; the running
// balance by its tone.
QColor ledgerAmountColor(const LedgerEntry &entry);
QColor ledgerRunningColor(const LedgerEntry &entry);

// Paints one ledger row: title with a chevron (bill) or dots (payment), the
// reference when it says more than the title, the date (and the payment's
// mode), and at the right the signed amount over the running balance.
class PartyLedgerRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::parties
