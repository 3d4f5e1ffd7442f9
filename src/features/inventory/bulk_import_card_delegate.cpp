/*
 * Draws an import row as a card and turns a click on it into a signal. Painting reads the row
 * straight from BulkImportRowsModel instead of through data() roles, so the delegate works with
 * that model alone. The delete symbol is drawn, not a widget: paint() and editorEvent() both take
 * its place from deleteRect(), which keeps what is seen and what is clicked the same. The delegate
 * changes no row itself; whoever receives the signals does.
 */
#include "features/inventory/bulk_import_card_delegate.h"

#include "features/inventory/bulk_import_rows_model.h"
#include "features/inventory/bulk_import_texts.h"
#include "shared/desktop/app_theme.h"
#include "shared/xlsx/import_cells.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sorvik {

namespace {

// Less a margin of 4 above and below, 76 leaves a card 68 high. The third text line starts at 48
// and is 18 high, ending at 66, so taller lines need a larger value here.
constexpr int kCardHeight = 76;
constexpr int kMargin = 4;

const inventory::ItemImportRow *rowAt(const QModelIndex &index)
{
    // Gives null for another model type, a proxy included, and paint() then draws nothing.
    const auto *model = qobject_cast<const BulkImportRowsModel *>(index.model());
    return model && index.row() < model->rows().size() ? &model->rows().at(index.row()) : nullptr;
}

} // namespace

QRect BulkImportCardDelegate::deleteRect(const QRect &cardRect)
{
    const QRect card = cardRect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Measured from the bottom right corner. For a cell at 0,0 of 300 by 76, the inset card has
    // right 295 and bottom 71, so the symbol's box starts at 259,41.
    return QRect(card.right() - 36, card.bottom() - 30, 28, 26);
}

QSize BulkImportCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kCardHeight);
}

void BulkImportCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const inventory::ItemImportRow *row = rowAt(index);
    if (!row)
        return;
    const bool valid = row->isValid();
    const QRect card = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts a one pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(shape, valid ? theme::white : theme::red50);
    painter->setPen(valid ? theme::grey300 : theme::danger);
    painter->drawPath(shape);

    QFont base = option.font;
    const QRect icon(card.left() + 10, card.top() + 10, 22, 22);
    painter->setPen(valid ? theme::success : theme::danger);
    painter->drawText(icon, Qt::AlignCenter, valid ? QStringLiteral("\u2714") : QStringLiteral("\u26A0"));

    const int textLeft = icon.right() + 10;
    const QRect right(card.right() - 110, card.top() + 8, 100, card.height() - 16);
    // What is left between the icon and the right-hand block, less a gap of 8; the three text
    // lines are elided to it.
    const int textWidth = right.left() - textLeft - 8;
    QFont bold = base;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(valid ? option.palette.color(QPalette::Text) : theme::danger);
    const QFontMetrics boldMetrics(bold);
    painter->drawText(QRect(textLeft, card.top() + 8, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
        boldMetrics.elidedText(inventory::cardTitle(*row), Qt::ElideRight, textWidth));

    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.9);
    painter->setFont(small);
    const QFontMetrics smallMetrics(small);
    painter->setPen(theme::grey666);
    painter->drawText(QRect(textLeft, card.top() + 30, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
        smallMetrics.elidedText(inventory::cardSubtitle(*row), Qt::ElideRight, textWidth));
    if (!row->problems.isEmpty()) {
        painter->setPen(theme::danger);
        painter->drawText(QRect(textLeft, card.top() + 48, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
            smallMetrics.elidedText(row->problem(), Qt::ElideRight, textWidth));
    }

    // A rate of zero gets no badge.
    if (row->gstRate > Decimal()) {
        const QString badge = QStringLiteral("GST %1%").arg(xlsx::importNumberText(row->gstRate));
        // Leaves 6 pixels on either side of the text.
        const int width = smallMetrics.horizontalAdvance(badge) + 12;
        const QRect badgeRect(right.right() - width, right.top(), width, 18);
        QPainterPath chip;
        chip.addRoundedRect(badgeRect, 6, 6);
        painter->fillPath(chip, theme::warning);
        painter->setPen(theme::white);
        painter->drawText(badgeRect, Qt::AlignCenter, badge);
    }
    painter->setPen(theme::grey666);
    // The 36 taken off the width keeps this text left of the delete symbol.
    painter->drawText(QRect(right.left(), right.top() + 20, right.width() - 36, 24),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Tap to edit"));
    painter->setPen(theme::danger);
    painter->setFont(base);
    painter->drawText(deleteRect(option.rect), Qt::AlignCenter, QStringLiteral("\u2716"));
    painter->restore();
}

bool BulkImportCardDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Acts on release; other events return false and are left to the view.
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Must be given the same cell rectangle as in paint(), or clicks would miss the drawn symbol.
    if (deleteRect(option.rect).contains(mouse->position().toPoint()))
        Q_EMIT removeRequested(index.row());
    else
        Q_EMIT editRequested(index.row());
    return true;
}

} // namespace sorvik
