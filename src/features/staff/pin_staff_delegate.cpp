/*
 * Draws a staff entry by hand from the model's name and role line, so the list needs no widget per
 * member. paint() works inwards from both edges, badge on the left and chevron on the right, and
 * gives the two text lines what remains. The row height has one source, rowHeight(), which the
 * size hint and the sign-in screen share.
 */
#include "features/staff/pin_staff_delegate.h"

#include "features/staff/pin_staff_model.h"
#include "shared/desktop/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvik::staff {

namespace {

constexpr int kEntryGap = 12; // between two entries
constexpr int kEntryHeight = 64;
constexpr int kEntryPad = 12;
constexpr int kAvatarSide = 40;
constexpr qreal kEntryRadius = 12;

QFont boldOf(const QFont &base)
{
    QFont bold(base);
    bold.setBold(true);
    return bold;
}

} // namespace

// The fixed height is a minimum that larger fonts can exceed. Two text heights of 16 need 16 + 16
// + 24 = 56, so 64 wins and the row is 76; two of 22 need 68 and the row is 80.
int PinStaffDelegate::rowHeight(const QFont &base)
{
    const int texts = QFontMetrics(boldOf(base)).height() + QFontMetrics(base).height() + 2 * kEntryPad;
    return std::max(kEntryHeight, texts) + kEntryGap;
}

void PinStaffDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString roleLine = index.data(PinStaffModel::RoleLineRole).toString();
    const QFont bold = boldOf(option.font);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap belongs to the row but stays unpainted, which separates the entries.
    const QRect entry = option.rect.adjusted(0, 0, 0, -kEntryGap);
    QPainterPath ground;
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
    // entry.
    ground.addRoundedRect(QRectF(entry).adjusted(0.5, 0.5, -0.5, -0.5), kEntryRadius, kEntryRadius);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    painter->fillPath(ground, theme::slate50);
    painter->setPen(focused ? theme::successBright : theme::dashBorder);
    painter->drawPath(ground);

    const QRect inner = entry.adjusted(kEntryPad, 0, -kEntryPad, 0);
    const QRect avatar(inner.left(), inner.center().y() - kAvatarSide / 2, kAvatarSide, kAvatarSide);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::green50);
    painter->drawEllipse(avatar);
    painter->setFont(bold);
    painter->setPen(theme::successBright);
    // An empty name yields an empty string here, so the badge stays blank.
    painter->drawText(avatar, Qt::AlignCenter, name.left(1).toUpper());

    const QString chevron = QStringLiteral("›");
    const int chevronWidth = QFontMetrics(option.font).horizontalAdvance(chevron);
    // QRect::right() is left + width - 1, hence the + 1 to end flush with the inner edge.
    const QRect chevronRect(inner.right() - chevronWidth + 1, inner.top(), chevronWidth, inner.height());
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(chevronRect, Qt::AlignCenter, chevron);

    const int left = avatar.right() + 1 + kEntryPad;
    // A very narrow row would give a negative width; zero keeps the text rectangles valid.
    const int width = std::max(0, chevronRect.left() - kEntryPad - left);
    const QFontMetrics nameMetrics(bold);
    const QFontMetrics lineMetrics(option.font);
    const int top = inner.top() + (inner.height() - nameMetrics.height() - lineMetrics.height()) / 2;
    painter->setFont(bold);
    painter->drawText(QRect(left, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(name, Qt::ElideRight, width));
    painter->setFont(option.font);
    painter->setPen(theme::dashMutedText);
    painter->drawText(QRect(left, top + nameMetrics.height(), width, lineMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, lineMetrics.elidedText(roleLine, Qt::ElideRight, width));
    painter->restore();
}

QSize PinStaffDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Width 0 asks for nothing; a top-to-bottom list view stretches the entry to its own width.
    return { 0, rowHeight(option.font) };
}

} // namespace sorvik::staff
