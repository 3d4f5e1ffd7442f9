/*
 * Draws a payment as a rounded card from the model's roles alone, keeping no payment data of its
 * own. paint() places the badge at the left and the amount at the right, then fits three text
 * lines into the width between them. The amount is therefore measured before the name, detail and
 * date lines are laid out, and those lines are elided to make room for it. sizeHint() fixes the
 * height that paint() divides up.
 */
#include "features/payments/payment_card_delegate.h"

#include "core/payments/payment_save.h"
#include "features/payments/payments_list_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/round_badge.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvik::payments {

namespace {

// Of these 104 pixels the card keeps 96 after its 4-pixel margins, and the inner area 76 after 10
// pixels of padding, which gives three text lines of 25. Changing it moves the lines and the badge
// together.
constexpr int kCardHeight = 104;

// A small rounded label; returns the width it took.
int paintChip(QPainter *painter, const QPoint &at, const QString &text, const QColor &tone, const QFont &font)
{
    // The 14 and the 4 added here are repeated in paint(), which reserves the chips' width and
    // centres them vertically before calling this, so the numbers must change together.
    const QFontMetrics metrics(font);
    const QRect box(at.x(), at.y(), metrics.horizontalAdvance(text) + 14, metrics.height() + 4);
    QColor tint = tone;
    tint.setAlphaF(0.12);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    painter->fillPath(path, tint);
    painter->setFont(font);
    painter->setPen(tone);
    painter->drawText(box, Qt::AlignCenter, text);
    return box.width();
}

} // namespace

void PaymentCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(12, 4, -12, -4);
    QPainterPath outline;
    outline.addRoundedRect(card, 12, 12);
    painter->fillPath(outline, option.state & QStyle::State_MouseOver ? theme::hoverTint : theme::white);
    painter->setPen(theme::border);
    painter->drawPath(outline);

    const bool moneyIn = index.data(PaymentsListModel::MoneyInRole).toBool();
    const QColor tone = moneyIn ? theme::success : theme::dangerStrong;
    const QRect inner = card.toRect().adjusted(14, 10, -16, -10);

    const QRect badge(inner.left(), inner.top() + (inner.height() - 40) / 2, 40, 40);
    ui::paintRoundBadge(
        painter, badge, index.data(PaymentsListModel::ArrowRole).toString(), tone, option.font);

    QFont amountFont = option.font;
    amountFont.setBold(true);
    amountFont.setPointSizeF(option.font.pointSizeF() * 1.15);
    const QString amount = index.data(PaymentsListModel::AmountRole).toString();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    painter->setFont(amountFont);
    painter->setPen(tone);
    painter->drawText(QRect(inner.right() - amountWidth, inner.top(), amountWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, amount);

    const int left = badge.right() + 14;
    // Clamped at zero, since a long amount on a narrow card can push the difference below it.
    const int textWidth = qMax(0, inner.right() - amountWidth - 16 - left);
    const int line = inner.height() / 3;

    QFont nameFont = option.font;
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(theme::text);
    painter->drawText(QRect(left, inner.top(), textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(option.font);
    painter->setPen(theme::mutedText);
    painter->drawText(QRect(left, inner.top() + line, textWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font)
            .elidedText(index.data(PaymentsListModel::DetailRole).toString(), Qt::ElideRight, textWidth));

    // The date line: the day, the receipt number, then mode and status.
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.9);
    const QFontMetrics smallMetrics(small);
    QString dateLine = index.data(PaymentsListModel::DateLineRole).toString();
    if (const QString receipt = index.data(PaymentsListModel::ReceiptRole).toString(); !receipt.isEmpty())
        dateLine += QStringLiteral("   \u2116 ") + receipt;
    const QString mode = index.data(PaymentsListModel::ModeRole).toString();
    const QString status = index.data(PaymentsListModel::StatusRole).toString();
    // This must add up to what the two paintChip calls take, the gap of 8 included. With a text
    // width of 400, a mode of 30 and a status of 60, the chips need 126 and the date line gets 400
    // - 126 - 12 = 262.
    const int chipsWidth
        = smallMetrics.horizontalAdvance(mode) + smallMetrics.horizontalAdvance(status) + 14 * 2 + 8;
    const int dateWidth = qMax(0, textWidth - chipsWidth - 12);
    const QRect dateRect(left, inner.top() + 2 * line, dateWidth, line);
    painter->setFont(small);
    painter->setPen(theme::mutedText);
    const QString shownDate = smallMetrics.elidedText(dateLine, Qt::ElideRight, dateWidth);
    painter->drawText(dateRect, Qt::AlignLeft | Qt::AlignVCenter, shownDate);
    // The chips follow the date text as shown after eliding, not the width reserved for it, so a
    // short date line draws them to the left.
    QPoint chipAt(left + smallMetrics.horizontalAdvance(shownDate) + 12,
        dateRect.center().y() - (smallMetrics.height() + 4) / 2);
    chipAt.rx() += paintChip(painter, chipAt, mode, theme::blue600, small) + 8;
    paintChip(painter, chipAt, status, status == kStatusPending ? theme::warning : theme::success, small);
    painter->restore();
}

QSize PaymentCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), kCardHeight };
}

} // namespace sorvik::payments
