/*
 * Lays out a picker row from its right end: the balance chip takes the width its text needs, and
 * the name gets what remains between badge and chip, shortened with an ellipsis if too long.
 * paint() therefore needs the left edge returned by paintPartyChip() before it can place the name.
 * The chip's colour comes from the tone number in the row's data, and the row height is fixed.
 */
#include "shared/desktop/party_option_delegate.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"

#include <QFontMetrics>
#include <QPainter>

namespace sorvik::ui {

namespace {

constexpr int kPartyChipPadding = 6;
constexpr int kPartyChipRadius = 8;

QColor partyToneColour(balances::BalanceTone tone)
{
    switch (tone) {
    case balances::BalanceTone::Receive:
        return kOrange;
    case balances::BalanceTone::Pay:
        return kGreen;
    case balances::BalanceTone::Settled:
        break;
    }
    // Settled ends here, and so does a number that matches no enumerator, since paint() casts a
    // plain int.
    return kGrey;
}

// The outlined chip with its right edge at `right`; gives its left edge.
int paintPartyChip(
    QPainter *painter, int right, int centreY, const QString &text, const QColor &colour, const QFont &base)
{
    QFont font = base;
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 2 * kPartyChipPadding;
    const int height = metrics.height() + 4;
    const QRect box(right - width, centreY - height / 2, width, height);
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the one-pixel outline on pixel centres and inside the box: edges
    // at 10 and 70 become 10.5 and 69.5.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kPartyChipRadius, kPartyChipRadius);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, text);
    return box.left();
}

} // namespace

void PartyOptionDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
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

    const auto tone = balances::BalanceTone(index.data(BalanceToneRole).toInt());
    const int chipLeft = paintPartyChip(painter, row.right(), row.center().y(),
        index.data(BalanceTextRole).toString(), partyToneColour(tone), option.font);

    // Leaves 10 pixels after the badge and 8 before the chip. With badge.right() at 39 and
    // chipLeft at 300, the name starts at 49 and is 243 wide, so its last column is 291.
    const QRect nameRect(badge.right() + 10, row.top(), chipLeft - badge.right() - 18, row.height());
    painter->setFont(option.font);
    painter->setPen(theme::text);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font).elidedText(name, Qt::ElideRight, nameRect.width()));
    painter->restore();
}

QSize PartyOptionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), kRowHeight };
}

} // namespace sorvik::ui
