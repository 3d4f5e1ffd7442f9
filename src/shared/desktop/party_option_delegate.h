#pragma once

#include "core/party_balance_words.h"

#include <QStyledItemDelegate>

namespace sorvik::ui {

// Paints one party of a document's party picker: the initial in a round
// badge, the name and, at the right, the balance chip (due orange, advance
// green, none grey). The name is the row's display text; the chip comes from
// the two roles below.
class PartyOptionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    static constexpr int BalanceTextRole = Qt::UserRole + 40; // "₹950.50 Due"
    static constexpr int BalanceToneRole = Qt::UserRole + 41; // int of balances::BalanceTone

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace sorvik::ui
