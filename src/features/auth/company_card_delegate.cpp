/*
 * Draws a company card by hand and tells the view how tall its row must be. sizeHint() and paint()
 * take their measures from the same CompanyCardFonts and constants, so a change to one line of the
 * card has to be made in both. menuArea() is the single source for the place of the menu mark,
 * used for painting here and for hit tests by the list. The hovered mark is the only state kept
 * between calls; the rest is read from the model at each paint.
 */
#include "features/auth/company_card_delegate.h"

#include "features/auth/company_cards_model.h"
#include "shared/desktop/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvik {

namespace {

// Part of the row, below the card: sizeHint() adds it and paint() takes it off again.
constexpr int kCompanyCardGap = 12; // between two cards
constexpr int kLeftPad = 18;
constexpr int kRightPad = 12;
constexpr int kTopPad = 14;
constexpr int kLineSpacing = 6;
constexpr int kMenuSide = 28;
constexpr int kChipPadX = 8;
constexpr int kChipPadY = 2;
constexpr qreal kCompanyCardRadius = 14;

const QString kCurrentlyOpen = QStringLiteral("✓ Currently Open");

// The card's fonts, all derived from the view's font. The role line keeps that font unchanged; the
// others get fixed pixel sizes.
struct CompanyCardFonts
{
    QFont name;
    QFont badge;
    QFont role;
    QFont hint;
    QFont menu;

    explicit CompanyCardFonts(const QFont &base)
        : name(base)
        , badge(base)
        , role(base)
        , hint(base)
        , menu(base)
    {
        name.setBold(true);
        name.setPixelSize(16);
        badge.setBold(true);
        badge.setPixelSize(11);
        hint.setPixelSize(12);
        menu.setPixelSize(18);
    }

    // The height of the first line is the tallest of name, badge and menu mark. It counts badge
    // and mark even on cards that show neither, so those cards are no lower than the rest.
    int topHeight() const
    {
        return std::max(
            { QFontMetrics(name).height(), QFontMetrics(badge).height() + 2 * kChipPadY, kMenuSide });
    }
    // With a first line of 28, a hint of 15 and a role line of 17 pixels, a card is 2 * 14 + 28 +
    // 6 + 15 = 77 high, or 100 with the role.
    int height(bool withRole) const
    {
        int inner = topHeight() + kLineSpacing + QFontMetrics(hint).height();
        if (withRole)
            inner += QFontMetrics(role).height() + kLineSpacing;
        return 2 * kTopPad + inner;
    }
};

} // namespace

// QRect::right() is the last pixel inside, hence the + 1. In a row from 0 to 399 the mark starts
// at 399 - 12 - 28 + 1 = 360 and ends at 387, leaving 12 pixels free. Only the top and right edges
// count, so the full row and the row without its gap give the same place.
QRect CompanyCardDelegate::menuArea(const QRect &row)
{
    return { row.right() - kRightPad - kMenuSide + 1, row.top() + kTopPad, kMenuSide, kMenuSide };
}

void CompanyCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CompanyCardFonts fonts(option.font);
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool highlighted = index.data(CompanyCardsModel::HighlightedRole).toBool();
    const bool hasMenu = index.data(CompanyCardsModel::HasMenuRole).toBool();
    const QString role = index.data(CompanyCardsModel::SharedRoleRole).toString();
    const QString hint = index.data(CompanyCardsModel::HintRole).toString();

    // The view uses one painter for its rows, so pen, font and hints are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(0, 0, 0, -kCompanyCardGap);
    const qreal border = highlighted ? 2 : 1;
    // A pen is centred on its path. Moving the path in by half the border keeps the whole stroke
    // inside the row: 1 pixel for the green border, 0.5 for the plain one.
    const QRectF card = QRectF(row).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath ground;
    ground.addRoundedRect(card, kCompanyCardRadius, kCompanyCardRadius);
    painter->fillPath(ground, theme::white);
    painter->setPen(QPen(highlighted ? theme::successBright : theme::dashBorder, border));
    painter->drawPath(ground);

    const int left = row.left() + kLeftPad;
    // The first line is filled from the right: menu mark, badge, then the name in what is left.
    // `right` is the last pixel still free. In a row from 0 to 399 it starts at 387 and drops to
    // 360 - 6 = 354 once the mark is drawn.
    int right = row.right() - kRightPad;
    int top = row.top() + kTopPad;
    const int topHeight = fonts.topHeight();
    if (hasMenu) {
        const QRect menu = menuArea(row);
        if (index == m_hoveredMenu) {
            QPainterPath spot;
            spot.addRoundedRect(QRectF(menu), 6, 6);
            painter->fillPath(spot, theme::slate100);
        }
        painter->setFont(fonts.menu);
        painter->setPen(theme::slate600);
        painter->drawText(menu, Qt::AlignCenter, QStringLiteral("⋮"));
        right = menu.left() - kLineSpacing;
    }
    if (highlighted) {
        const QFontMetrics badgeMetrics(fonts.badge);
        const int width = badgeMetrics.horizontalAdvance(kCurrentlyOpen) + 2 * kChipPadX;
        const int height = badgeMetrics.height() + 2 * kChipPadY;
        // Right-aligned at the last free pixel and centred in the first line. With `right` at 354,
        // a chip 100 wide starts at 255 and leaves 249 to the name.
        const QRect badge(right - width + 1, top + (topHeight - height) / 2, width, height);
        QPainterPath chip;
        chip.addRoundedRect(QRectF(badge), 8, 8);
        painter->fillPath(chip, theme::green50);
        painter->setFont(fonts.badge);
        painter->setPen(theme::successBright);
        painter->drawText(badge, Qt::AlignCenter, kCurrentlyOpen);
        right = badge.left() - kLineSpacing;
    }
    const QFontMetrics nameMetrics(fonts.name);
    // In a very narrow row the difference would turn negative; 0 leaves no room for the name
    // instead.
    const int nameWidth = std::max(0, right - left + 1);
    painter->setFont(fonts.name);
    painter->setPen(theme::dashText);
    painter->drawText(QRect(left, top, nameWidth, topHeight), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(name, Qt::ElideRight, nameWidth));
    top += topHeight + kLineSpacing;

    // The lines below the first have nothing beside them, so they run the full width between the
    // paddings.
    const int width = std::max(0, row.right() - kRightPad - left + 1);
    if (!role.isEmpty()) {
        const QFontMetrics roleMetrics(fonts.role);
        painter->setFont(fonts.role);
        painter->setPen(theme::slate600);
        painter->drawText(QRect(left, top, width, roleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            roleMetrics.elidedText(role, Qt::ElideRight, width));
        top += roleMetrics.height() + kLineSpacing;
    }
    const QFontMetrics hintMetrics(fonts.hint);
    painter->setFont(fonts.hint);
    painter->setPen(highlighted ? theme::successBright : theme::slate400);
    painter->drawText(QRect(left, top, width, hintMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        hintMetrics.elidedText(hint, Qt::ElideRight, width));
    painter->restore();
}

QSize CompanyCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The same test as in paint(): an empty role takes no line there, so it may add no height
    // here.
    const bool withRole = !index.data(CompanyCardsModel::SharedRoleRole).toString().isEmpty();
    // The width of 0 leaves it to the list, which stretches the rows of a single column to its
    // viewport.
    return { 0, CompanyCardFonts(option.font).height(withRole) + kCompanyCardGap };
}

} // namespace sorvik
