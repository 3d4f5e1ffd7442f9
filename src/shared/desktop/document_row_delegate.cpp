/*
 * Paints each row as a rounded card from the model's data, without creating a widget per row. The
 * amount is measured first, because the name and the detail line get only the width it leaves and
 * are cut to fit. The model must supply the name as the display text and the other two texts under
 * this class's roles.
 */
#include "shared/desktop/document_row_delegate.h"

#include "shared/desktop/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvik::ui {

DocumentRowDelegate::DocumentRowDelegate(QColor amountColour, QObject *parent, bool offersMore)
    : QStyledItemDelegate(parent)
    , m_amountColour(amountColour)
    , m_offersMore(offersMore)
{
}

void DocumentRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter is shared with the view and the other rows, so its font, pen and render hints
    // are put back by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(12, 4, -12, -4);
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->fillPath(path, hovered ? theme::hoverTint : theme::white);
    painter->setPen(theme::border);
    painter->drawPath(path);

    // In a row 400 wide and 72 high the card is 376 by 64 and this inner area 348 by 48, so the
    // name and the detail line get about 24 pixels each.
    const QRect inner = card.toRect().adjusted(14, 8, -14, -8);
    const QString amount = index.data(AmountRole).toString();
    QFont amountFont = option.font;
    amountFont.setBold(true);
    amountFont.setPointSizeF(option.font.pointSizeF() * 1.1);
    // Room for the mark is counted into the amount's width. For an amount 60 pixels wide, 88 are
    // kept: the mark takes the last 14, the amount ends 20 before the right edge, and 8 remain as
    // a gap beside the name.
    const int markWidth = m_offersMore ? 28 : 0;
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + markWidth;

    QFont nameFont = option.font;
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(theme::text);
    const QRect nameRect(inner.left(), inner.top(), inner.width() - amountWidth, inner.height() / 2);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRect.width()));

    painter->setFont(option.font);
    painter->setPen(theme::mutedText);
    const QRect subRect(inner.left(), inner.center().y(), inner.width() - amountWidth, inner.height() / 2);
    painter->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font)
            .elidedText(index.data(SubtitleRole).toString(), Qt::ElideRight, subRect.width()));

    painter->setFont(amountFont);
    painter->setPen(m_amountColour);
    const QRect amountRect(
        inner.right() - amountWidth, inner.top(), amountWidth - (m_offersMore ? 20 : 0), inner.height());
    painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);
    if (m_offersMore) {
        painter->setPen(theme::faintText);
        painter->drawText(
            QRect(inner.right() - 14, inner.top(), 14, inner.height()), Qt::AlignCenter, QStringLiteral("⋮"));
    }
    painter->restore();
}

QSize DocumentRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same for any row and font, which suits a list with uniform item sizes;
    // paint() divides up this height.
    return { option.rect.width(), 72 };
}

} // namespace sorvik::ui
