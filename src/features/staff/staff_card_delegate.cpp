/*
 * Paints staff cards straight from the rows model, with no widget per row. Both paint() and
 * sizeHint() take their measures from StaffCardFonts, so the height a row asks for matches what is
 * drawn in it. The horizontal room is shared out from the edges: person symbol left, chevron
 * right, texts between them, and in the last line the badge before the summary.
 */
#include "features/staff/staff_card_delegate.h"

#include "features/staff/staff_rows_model.h"
#include "shared/desktop/app_theme.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvik::staff {

namespace {

constexpr int kCardGap = 8; // between two cards
constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kPerson = 24;
constexpr int kInnerSpacing = 6;
constexpr int kBadgePadX = 8;
constexpr int kBadgePadY = 2;
constexpr qreal kCardRadius = 12;

// The fonts of one card, derived from the view's font, and the heights that follow from them. A
// change to a font here therefore moves painting and row height together.
struct StaffCardFonts
{
    QFont title;
    QFont phone;
    QFont badge;
    QFont summary;
    QFont chevron;

    explicit StaffCardFonts(const QFont &base)
        : title(base)
        , phone(base)
        , badge(base)
        , summary(base)
        , chevron(base)
    {
        // Pixel sizes replace the size of the base font; the phone line alone keeps it.
        title.setBold(true);
        title.setPixelSize(15);
        badge.setBold(true);
        badge.setPixelSize(11);
        summary.setPixelSize(12);
        chevron.setPixelSize(22);
    }

    int badgeHeight() const { return QFontMetrics(badge).height() + 2 * kBadgePadY; }
    int lineHeight() const { return std::max(badgeHeight(), QFontMetrics(summary).height()); }
    // Example with font heights of 18 for the title, 15 for badge and summary, and 16 for the
    // phone: the last line is 15 + 4 = 19, the text 18 + 6 + 19 = 43, and with a phone 43 + 16 + 6
    // = 65.
    int textHeight(bool withPhone) const
    {
        int height = QFontMetrics(title).height() + kInnerSpacing + lineHeight();
        if (withPhone)
            height += QFontMetrics(phone).height() + kInnerSpacing;
        return height;
    }
};

} // namespace

void StaffCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const StaffCardFonts fonts(option.font);
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString phone = index.data(StaffRowsModel::PhoneRole).toString();
    const QString badge = index.data(StaffRowsModel::BadgeRole).toString();
    const QString summary = index.data(StaffRowsModel::SummaryRole).toString();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The bottom gap is left unpainted to separate the cards, and the half-pixel inset keeps the
    // thin outline sharp.
    const QRectF card = QRectF(option.rect.adjusted(0, 0, -1, -kCardGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath ground;
    ground.addRoundedRect(card, kCardRadius, kCardRadius);
    painter->fillPath(ground, theme::white);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    painter->setPen(focused ? theme::twGreen600 : theme::gray200);
    painter->drawPath(ground);

    // Takes off the gap as well as the padding, so that centring in this rectangle centres within
    // the visible card.
    const QRect inner = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY - kCardGap);
    const QRect person(inner.left(), inner.center().y() - kPerson / 2, kPerson, kPerson);
    QIcon(QStringLiteral(":/images/icon_person.svg")).paint(painter, person);

    const QFontMetrics chevronMetrics(fonts.chevron);
    const QString chevron = QStringLiteral("›");
    const int chevronWidth = chevronMetrics.horizontalAdvance(chevron);
    const QRect chevronRect(inner.right() - chevronWidth + 1, inner.top(), chevronWidth, inner.height());
    painter->setFont(fonts.chevron);
    painter->setPen(theme::gray400);
    painter->drawText(chevronRect, Qt::AlignCenter, chevron);

    const int left = person.right() + 1 + kPadX / 2;
    const int width = std::max(0, chevronRect.left() - kPadX / 2 - left);
    // Needs the same phone test as sizeHint(), or the block would sit off centre. From here on top
    // moves down by each line drawn.
    int top = inner.top() + (inner.height() - fonts.textHeight(!phone.isEmpty())) / 2;

    const QFontMetrics titleMetrics(fonts.title);
    painter->setFont(fonts.title);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(QRect(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(title, Qt::ElideRight, width));
    top += titleMetrics.height() + kInnerSpacing;

    if (!phone.isEmpty()) {
        const QFontMetrics phoneMetrics(fonts.phone);
        painter->setFont(fonts.phone);
        painter->setPen(theme::gray500);
        painter->drawText(QRect(left, top, width, phoneMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            phoneMetrics.elidedText(phone, Qt::ElideRight, width));
        top += phoneMetrics.height() + kInnerSpacing;
    }

    // The badge keeps its whole text; the summary takes what is left.
    const int line = fonts.lineHeight();
    const QFontMetrics badgeMetrics(fonts.badge);
    // Capped at the text width, so in a very narrow row the badge cannot run into the chevron.
    const int badgeWidth = std::min(width, badgeMetrics.horizontalAdvance(badge) + 2 * kBadgePadX);
    // Centred in the line, which is taller than the badge when the summary font is.
    const QRect badgeRect(left, top + (line - fonts.badgeHeight()) / 2, badgeWidth, fonts.badgeHeight());
    QPainterPath chip;
    chip.addRoundedRect(QRectF(badgeRect), 6, 6);
    painter->fillPath(chip, theme::twGreen100);
    painter->setFont(fonts.badge);
    painter->setPen(theme::twGreen800);
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    const int summaryLeft = badgeRect.right() + 1 + kInnerSpacing;
    // With left 52, width 200 and a badge 60 wide, the badge ends at 111, the summary starts at
    // 118 and gets 252 - 118 = 134. When the badge takes the whole width, the result would be
    // negative and becomes 0.
    const int summaryWidth = std::max(0, left + width - summaryLeft);
    const QFontMetrics summaryMetrics(fonts.summary);
    painter->setFont(fonts.summary);
    painter->setPen(theme::gray500);
    painter->drawText(QRect(summaryLeft, top, summaryWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
        summaryMetrics.elidedText(summary, Qt::ElideRight, summaryWidth));
    painter->restore();
}

// Rows with and without a phone differ in height, so a view using this delegate must not assume
// uniform item sizes. Text heights of 43 and 65 give rows of 20 + 43 + 8 = 71 and 20 + 65 + 8 =
// 93; the person symbol sets the lower limit.
QSize StaffCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const StaffCardFonts fonts(option.font);
    const bool withPhone = !index.data(StaffRowsModel::PhoneRole).toString().isEmpty();
    return { 0, 2 * kPadY + std::max(kPerson, fonts.textHeight(withPhone)) + kCardGap };
}

} // namespace sorvik::staff
