/*
 * Draws ledger rows straight from the model's LedgerEntry instead of through item roles. paint()
 * fetches the entry, sets the text in a left column and the two figures in a right one, and takes
 * the figures' colours from the two colour functions. sizeHint() counts the same margins and line
 * height that paint() uses, so a change to one needs the same change in the other.
 */
#include "features/parties/party_ledger_row_delegate.h"

#include "core/party_balance_words.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_ledger_rows_model.h"
#include "shared/desktop/app_theme.h"

#include <QPainter>

namespace sorvik::parties {

// Bills and notes go by the sign of the delta, while payments leave the switch and go by
// isPaymentIn().
QColor ledgerAmountColor(const LedgerEntry &entry)
{
    switch (entry.kind) {
    case LedgerEntry::Kind::Opening:
        return theme::purple700;
    case LedgerEntry::Kind::Bill:
    case LedgerEntry::Kind::Note:
        return entry.delta.isNegative() ? payRed() : receiveGreen();
    case LedgerEntry::Kind::Payment:
        break;
    }
    return entry.isPaymentIn() ? receiveGreen() : payRed();
}

QColor ledgerRunningColor(const LedgerEntry &entry)
{
    return toneColor(balances::balanceTone(entry.running));
}

void PartyLedgerRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast fails on a proxy model or an invalid index, and the row is then left blank. The row
    // check comes before entryAt(), which has no fallback for a row out of range.
    const auto *model = qobject_cast<const PartyLedgerRowsModel *>(index.model());
    if (!model || index.row() >= model->rowCount())
        return;
    const LedgerEntry &entry = model->entryAt(index.row());
    painter->save();
    const QRect card = option.rect.adjusted(4, 3, -4, -3);
    painter->setPen(theme::grey300);
    painter->setBrush(option.state & QStyle::State_HasFocus ? theme::grey100 : theme::white);
    painter->drawRoundedRect(card, 8, 8);

    const QRect inner = card.adjusted(12, 6, -12, -6);
    const QFontMetrics metrics(option.font);
    const int line = metrics.height() + 2;
    QFont bold = option.font;
    bold.setBold(true);

    QString title = entry.subtype;
    if (entry.kind == LedgerEntry::Kind::Bill)
        title += QStringLiteral("  \u203A");
    else if (entry.kind == LedgerEntry::Kind::Payment)
        title += QStringLiteral("  \u2026");
    // A third of the width, but at least 140: an inner width of 600 gives 200, one of 288 gives
    // 140 and leaves 288 - 140 - 8 = 140 for the left column.
    const int rightWidth = qMax(140, inner.width() / 3);
    const QRect left(inner.left(), inner.top(), inner.width() - rightWidth - 8, inner.height());
    const QRect right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());

    painter->setFont(bold);
    painter->setPen(theme::text);
    painter->drawText(QRect(left.left(), left.top(), left.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(title, Qt::ElideRight, left.width()));
    int y = left.top() + line;
    painter->setFont(option.font);
    // y moves down only when a reference is drawn, so without one the date takes the second line.
    if (!entry.ref.isEmpty() && entry.ref != entry.subtype) {
        painter->setPen(theme::mutedText);
        painter->drawText(QRect(left.left(), y, left.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(entry.ref, Qt::ElideRight, left.width()));
        y += line;
    }
    // Keeps what stands before the "T" of a timestamp; a date without "T" stays whole.
    QString dateLine = entry.date.section(QLatin1Char('T'), 0, 0);
    if (entry.kind == LedgerEntry::Kind::Payment && !entry.paymentMode.isEmpty())
        dateLine += QStringLiteral("   ") + entry.paymentMode;
    painter->setPen(theme::mutedText);
    painter->drawText(QRect(left.left(), y, left.width(), line), Qt::AlignLeft | Qt::AlignVCenter, dateLine);

    painter->setFont(bold);
    painter->setPen(ledgerAmountColor(entry));
    painter->drawText(QRect(right.left(), right.top(), right.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, ledgerAmountText(entry));
    painter->setFont(option.font);
    painter->setPen(ledgerRunningColor(entry));
    painter->drawText(QRect(right.left(), right.top() + line, right.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, ledgerRunningText(entry));
    painter->restore();
}

QSize PartyLedgerRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Three lines plus 18 for the margins of paint(): 3 + 3 around the card and 6 + 6 inside it. A
    // font height of 16 gives 3 * 18 + 18 = 72.
    const int line = QFontMetrics(option.font).height() + 2;
    return { 320, line * 3 + 18 };
}

} // namespace sorvik::parties
