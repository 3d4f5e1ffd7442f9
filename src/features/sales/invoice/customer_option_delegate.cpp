/*
 * Paints a picker row by hand, from the edges inwards: hover tint, round badge with the initial,
 * balance chip, then the name in the space left over. The texts and the tone come from the roles
 * of CustomerOptionsModel.
 */
#include "features/sales/invoice/customer_option_delegate.h"

#include "features/sales/common/sales_row_paint.h"
#include "shared/desktop/document_widgets.h"
#include "features/sales/invoice/customer_options_model.h"
#include "features/sales/invoice/customer_picker_logic.h"
#include "shared/desktop/app_theme.h"

#include <QPainter>

namespace sorvik::sales {

namespace {

// There is no default branch: Settled, and a number that matches no tone, both end at the grey
// below.
QColor toneColour(balances::BalanceTone tone)
{
    switch (tone) {
    case balances::BalanceTone::Receive:
        return ui::kOrange;
    case balances::BalanceTone::Pay:
        return ui::kGreen;
    case balances::BalanceTone::Settled:
        break;
    }
    return ui::kGrey;
}

} // namespace

void CustomerOptionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view shares this painter between rows, so pen, brush, font and render hint are put back
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(8, 4, -8, -4);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        painter->fillRect(option.rect, theme::hoverTint);

    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect badge(row.left(), row.center().y() - 16, 32, 32);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::green50);
    painter->drawEllipse(badge);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(theme::success);
    painter->drawText(badge, Qt::AlignCenter, name.left(1).toUpper());

    const auto tone = balances::BalanceTone(index.data(CustomerOptionsModel::BalanceToneRole).toInt());
    const int chipLeft = ui::paintChipRightAligned(painter, row.right(), row.center().y(),
        index.data(CustomerOptionsModel::BalanceTextRole).toString(), toneColour(tone), option.font);

    // The chip is painted first because its left edge limits the name. With the badge ending at 40
    // and the chip starting at 200, the name starts at 50 and is 142 wide, which keeps 8 px clear
    // before the chip.
    const QRect nameRect(badge.right() + 10, row.top(), chipLeft - badge.right() - 18, row.height());
    painter->setFont(option.font);
    painter->setPen(theme::text);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font).elidedText(name, Qt::ElideRight, nameRect.width()));
    painter->restore();
}

QSize CustomerOptionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight};
}

} // namespace sorvik::sales
