/*
 * Paints a party row straight from model data, with no widget per row. Both paint and sizeHint
 * build the same fonts and use the same spacing constants, so the height asked for is the height
 * the drawing fills. Painting goes from the background to the avatar, then fixes the chevron at
 * the right edge and fits the text column between them. The base class paint is not called, so
 * only keyboard focus changes a row's look, through the border colour.
 */
#include "features/parties/party_card_delegate.h"

#include "features/parties/party_colors.h"
#include "features/parties/party_rows_model.h"
#include "shared/desktop/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvik::parties {

namespace {

constexpr int kGap = 8; // between two cards
constexpr int kMarginX = 12;
constexpr int kMarginY = 10;
constexpr int kAvatar = 38;
constexpr int kSpacing = 8;
constexpr qreal kRadius = 10;

struct CardFonts
{
    QFont name;
    QFont type;
    QFont phone;
    QFont chevron;

    explicit CardFonts(const QFont &base)
        : name(base)
        , type(base)
        , phone(base)
        , chevron(base)
    {
        name.setBold(true);
        type.setPixelSize(10);
        chevron.setPixelSize(20);
    }
};

// The 4 is the gap between the name and phone lines; paint adds the same 4 when it moves down to
// the phone line, so change both together.
int textHeight(const CardFonts &fonts)
{
    return QFontMetrics(fonts.name).height() + 4 + QFontMetrics(fonts.phone).height();
}

QColor partyCardBorder()
{
    QColor border = theme::black;
    border.setAlpha(30);
    return border;
}

QString initialOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

} // namespace

void PartyCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CardFonts fonts(option.font);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString type = index.data(PartyRowsModel::PartyTypeRole).toString();
    const QString phoneLine = QStringLiteral("☎ ") + index.data(PartyRowsModel::PhoneLineRole).toString();
    const QColor accent = partyAccent(type);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap below the card is part of the row but stays unpainted. The half pixel inset puts the
    // one pixel border on pixel centres, which keeps it sharp under antialiasing.
    const QRectF card = QRectF(option.rect.adjusted(0, 0, -1, -kGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath ground;
    ground.addRoundedRect(card, kRadius, kRadius);
    QColor shade = accent;
    shade.setAlpha(14);
    painter->fillPath(ground, shade);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    painter->setPen(focused ? accent : partyCardBorder());
    painter->drawPath(ground);

    // With fonts that fit beside the avatar, a row is 66 px high and this leaves 66 - 10 - 18 =
    // 38, exactly the avatar's height.
    const QRect inner = option.rect.adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY - kGap);
    const QRect avatar(inner.left(), inner.center().y() - kAvatar / 2, kAvatar, kAvatar);
    QColor faint = accent;
    faint.setAlpha(40);
    painter->setPen(Qt::NoPen);
    painter->setBrush(faint);
    painter->drawEllipse(avatar);
    painter->setFont(fonts.name);
    painter->setPen(accent);
    painter->drawText(avatar, Qt::AlignCenter, initialOf(name));

    const QFontMetrics chevronMetrics(fonts.chevron);
    const QString chevron = QStringLiteral("›");
    const int chevronWidth = chevronMetrics.horizontalAdvance(chevron);
    // QRect::right() is the last column inside the rectangle, hence the + 1: with a right edge of
    // 287 and a width of 8 the chevron covers 280 to 287.
    const QRect chevronRect(inner.right() - chevronWidth + 1, inner.top(), chevronWidth, inner.height());
    painter->setFont(fonts.chevron);
    painter->setPen(theme::grey999);
    painter->drawText(chevronRect, Qt::AlignCenter, chevron);

    const int left = avatar.right() + 1 + kSpacing;
    const int right = chevronRect.left() - kSpacing;
    int top = inner.top() + (inner.height() - textHeight(fonts)) / 2;

    // The type label keeps its whole text; the name takes what is left.
    const QFontMetrics typeMetrics(fonts.type);
    const QFontMetrics nameMetrics(fonts.name);
    // The 12 leaves 6 px on each side of the text. An empty type draws no chip, but this width
    // stays reserved.
    const int typeWidth = typeMetrics.horizontalAdvance(type) + 12;
    const QRect typeRect(right - typeWidth + 1, top + (nameMetrics.height() - typeMetrics.height() - 2) / 2,
        typeWidth, typeMetrics.height() + 2);
    if (!type.isEmpty()) {
        QPainterPath chip;
        chip.addRoundedRect(QRectF(typeRect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // The brush still holds the avatar's faint colour and would fill the chip if it were not
        // cleared.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(accent);
        painter->drawPath(chip);
        painter->setFont(fonts.type);
        painter->drawText(typeRect, Qt::AlignCenter, type);
    }
    // In a very narrow row the difference goes below zero; the clamp gives the name no width
    // instead of a negative one.
    const int nameWidth = std::max(0, typeRect.left() - kSpacing - left);
    painter->setFont(fonts.name);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(QRect(left, top, nameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(name, Qt::ElideRight, nameWidth));

    top += nameMetrics.height() + 4;
    const QFontMetrics phoneMetrics(fonts.phone);
    const int phoneWidth = std::max(0, right - left);
    painter->setFont(fonts.phone);
    painter->setPen(theme::grey666);
    painter->drawText(QRect(left, top, phoneWidth, phoneMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        phoneMetrics.elidedText(phoneLine, Qt::ElideRight, phoneWidth));
    painter->restore();
}

QSize PartyCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const CardFonts fonts(option.font);
    // Only the height is meaningful: 20 for the margins, the taller of avatar and text, and 8 for
    // the gap. The width of 0 makes no demand on the view.
    return { 0, 2 * kMarginY + std::max(kAvatar, textHeight(fonts)) + kGap };
}

} // namespace sorvik::parties
