/*
 * Lays out one product's summary from texts and flags already worked out in a ProductRowView. The
 * icon stands at the left, the name over the detail line in the middle, and the price, stock chip
 * and dots at the right. It reads no item record and connects no signals, so what is shown changes
 * only by building a new widget.
 */
#include "features/inventory/product_row_card.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvik::inventory {

QWidget *buildProductSummary(const ProductRowView &view, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *icon = new QLabel(QStringLiteral("\u25A6"), box);
    theme::setRole(icon, "productIcon");

    // Long names and details end in "…" (whole in the tooltip) so that the
    // price and stock beside them always show in full.
    auto *name = new ElidedLabel(view.name, box);
    name->setObjectName(QStringLiteral("productName"));
    theme::setRole(name, "productName");
    auto *detail = new ElidedLabel(view.detailLine, box);
    detail->setObjectName(QStringLiteral("productDetail"));
    theme::setRole(detail, "productDetail");
    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(detail);

    auto *price = new QLabel(view.priceText, box);
    price->setObjectName(QStringLiteral("productPrice"));
    price->setAlignment(Qt::AlignRight);
    theme::setRole(price, "strong");
    auto *stock = new QLabel(view.stockText, box);
    stock->setObjectName(QStringLiteral("productStock"));
    // The low flag goes on the widget twice, as this property and as the theme state "low" below;
    // both come from the same field and should stay equal.
    stock->setProperty("lowStock", view.lowStock);
    theme::setRole(stock, "stockChip");
    theme::setState(stock, "low", view.lowStock);
    auto *dots = new QLabel(QStringLiteral("\u22EE"), box);
    dots->setAlignment(Qt::AlignRight);
    auto *right = new QVBoxLayout;
    right->addWidget(price, 0, Qt::AlignRight);
    right->addWidget(stock, 0, Qt::AlignRight);
    right->addWidget(dots, 0, Qt::AlignRight);

    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon);
    // The only part with a stretch factor, so spare width goes to the texts.
    layout->addLayout(texts, 1);
    layout->addLayout(right);
    return box;
}

} // namespace sorvik::inventory
