/*
 * Draws a credit note row and makes its painted icons behave like buttons without a widget per
 * row. actionRect is the one source of the icon positions: paint draws by it, and actionAt uses it
 * to find the action under the pointer for clicks and tooltips. The layout runs from the right
 * edge inwards: icons, then the amount, then the two lines of text in what is left. m_actions
 * decides which icons exist and in what order.
 */
#include "features/sales/returns/credit_note_row_delegate.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_row_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace sorvik::sales {

namespace {

// Also the area that reacts to the pointer, larger than the 20 pixel icon drawn inside it.
constexpr int kButton = 32; // the icon's square, as a tool button's
constexpr int kIcon = 20;
constexpr int kMargin = 12;

// The switch has no default, so a compiler can warn when a new action lacks its text.
QString tipOf(CreditNoteRowDelegate::Action action)
{
    switch (action) {
    case CreditNoteRowDelegate::Action::Edit:
        return QStringLiteral("Edit");
    case CreditNoteRowDelegate::Action::Print:
        return QStringLiteral("Print");
    case CreditNoteRowDelegate::Action::Delete:
        return QStringLiteral("Delete");
    }
    return {};
}

} // namespace

CreditNoteRowDelegate::CreditNoteRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_edit(QStringLiteral(":/images/sales_icon_edit.svg"))
    , m_print(QStringLiteral(":/images/sales_icon_print.svg"))
    , m_delete(QStringLiteral(":/images/sales_icon_delete.svg"))
{
}

// Counts from the right edge, so the last action stays there however many there are. In a row
// spanning 0 to 399 with three actions, the first starts at 399 - 12 - 96 + 1 = 292 and the last
// covers 356 to 387. An action not offered gives an empty rectangle, which contains no point.
QRect CreditNoteRowDelegate::actionRect(const QRect &row, Action action) const
{
    const int position = int(m_actions.indexOf(action));
    if (position < 0)
        return {};
    const int fromRight = int(m_actions.size()) - position;
    return { row.right() - kMargin - fromRight * kButton + 1, row.center().y() - kButton / 2, kButton,
        kButton };
}

// Expects the point in the same coordinates as the row rectangle, which are the view's viewport
// coordinates in both callers.
std::optional<CreditNoteRowDelegate::Action> CreditNoteRowDelegate::actionAt(
    const QRect &row, const QPoint &point) const
{
    for (Action action : m_actions) {
        if (actionRect(row, action).contains(point))
            return action;
    }
    return std::nullopt;
}

void CreditNoteRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter is shared with the other rows, so font and pen are put back at the end.
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, theme::hoverTint);
    // The last pixel left of the icons: 291 in a row spanning 0 to 399 with three actions.
    const int actionsLeft = option.rect.right() - kMargin - int(m_actions.size()) * kButton;
    for (Action action : m_actions) {
        const QIcon &icon = action == Action::Edit ? m_edit : action == Action::Print ? m_print : m_delete;
        const QRect box = actionRect(option.rect, action);
        // QRect::center rounds down on even sizes, hence the - 1: a box from 292 to 323 has its
        // centre at 307, and the icon covers 298 to 317, with 6 pixels free on both sides.
        icon.paint(painter, QRect(box.center() - QPoint(kIcon / 2 - 1, kIcon / 2 - 1), QSize(kIcon, kIcon)));
    }

    QFont bold = option.font;
    bold.setBold(true);
    const QString amount = index.data(ui::DocumentRowDelegate::AmountRole).toString();
    // Measured in the bold font it is drawn with; the regular font would give too small a width
    // and cut the amount.
    const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount);
    const QRect amountRect(
        actionsLeft - 8 - amountWidth, option.rect.top(), amountWidth, option.rect.height());
    painter->setFont(bold);
    painter->setPen(theme::redCoral);
    painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, amount);

    // Starts with no width and is widened to end 12 pixels before the amount. With the amount
    // starting at 223 in a row from 0, the width is 223 - 12 - 12 = 199, covering 12 to 210.
    const QRect texts
        = QRect(option.rect.left() + kMargin, option.rect.top() + 8, 0, option.rect.height() - 16)
              .adjusted(0, 0, amountRect.left() - 12 - option.rect.left() - kMargin, 0);
    const QRect top(texts.left(), texts.top(), texts.width(), texts.height() / 2);
    // Takes the remaining height, so an odd pixel goes to the lower line.
    const QRect bottom(texts.left(), top.bottom() + 1, texts.width(), texts.height() - top.height());
    painter->setPen(theme::text);
    // Shortened with the bold metrics, since the bold font is still set on the painter.
    painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, top.width()));
    painter->setFont(option.font);
    painter->setPen(theme::mutedText);
    painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(option.font)
            .elidedText(index.data(ui::DocumentRowDelegate::SubtitleRole).toString(), Qt::ElideRight,
                bottom.width()));
    painter->setPen(theme::border);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize CreditNoteRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), kRowHeight };
}

// Acts on the release of the left button; true tells the view the event is used up. Anything else,
// including a release beside the icons, goes to the base class.
bool CreditNoteRowDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (const auto action = actionAt(option.rect, mouse->position().toPoint())) {
                Q_EMIT actionClicked(*action, index);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Icons are only painted and have no tooltips of their own, so the text is chosen by position.
// Elsewhere in the row the base class answers.
bool CreditNoteRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const auto action = actionAt(option.rect, event->pos())) {
            QToolTip::showText(event->globalPos(), tipOf(*action), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace sorvik::sales
