#include "features/inventory/product_row_card.h"

#include "shared/desktop/elided_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace sorvik::inventory {

namespace {

constexpr int kLongPressMs = 500;

QString stockStyle(const ProductRowView &view)
{
    return QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 6px; font-size: 11px;")
        .arg(view.stockColor.name(), view.stockBackground.name());
}

} // namespace

QWidget *buildProductSummary(const ProductRowView &view, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *icon = new QLabel(QStringLiteral("\u25A6"), box);
    icon->setStyleSheet(QStringLiteral("font-size: 22px; color: #6A1B9A; padding: 4px;"));

    // Long names and details end in "…" (whole in the tooltip) so that the
    // price and stock beside them always show in full.
    auto *name = new ElidedLabel(view.name, box);
    name->setObjectName(QStringLiteral("productName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    auto *detail = new ElidedLabel(view.detailLine, box);
    detail->setObjectName(QStringLiteral("productDetail"));
    detail->setStyleSheet(QStringLiteral("color: #666; font-size: 12px;"));
    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(detail);

    auto *price = new QLabel(view.priceText, box);
    price->setObjectName(QStringLiteral("productPrice"));
    price->setAlignment(Qt::AlignRight);
    price->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *stock = new QLabel(view.stockText, box);
    stock->setObjectName(QStringLiteral("productStock"));
    stock->setProperty("lowStock", view.lowStock);
    stock->setStyleSheet(stockStyle(view));
    auto *dots = new QLabel(QStringLiteral("\u22EE"), box);
    dots->setAlignment(Qt::AlignRight);
    auto *right = new QVBoxLayout;
    right->addWidget(price, 0, Qt::AlignRight);
    right->addWidget(stock, 0, Qt::AlignRight);
    right->addWidget(dots, 0, Qt::AlignRight);

    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addLayout(right);
    return box;
}

ProductRowCard::ProductRowCard(
    const ProductRowView &view, bool customerCategory, bool selectionMode, bool selected, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("productRow"));
    setProperty("productName", view.name);
    setFrameShape(QFrame::StyledPanel);
    if (selected) {
        setStyleSheet(QStringLiteral(
            "#productRow { background: #E8F5E9; border: 1px solid #2E7D32; border-radius: 10px; }"));
    } else {
        const QString shade = customerCategory ? QStringLiteral("#F1FAF2") : QStringLiteral("#F7F1FA");
        setStyleSheet(
            QStringLiteral("#productRow { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, "
                           "stop:1 %1); border: 1px solid #E0E0E0; border-radius: 10px; }")
                .arg(shade));
    }

    auto *layout = new QHBoxLayout(this);
    if (selectionMode) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("rowCheck"));
        check->setChecked(selected);
        connect(check, &QCheckBox::clicked, this, &ProductRowCard::checkToggled);
        layout->addWidget(check);
    }
    layout->addWidget(buildProductSummary(view, this), 1);
}

void ProductRowCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed.start();
    QFrame::mousePressEvent(event);
}

void ProductRowCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed.isValid()) {
        const bool longPress = m_pressed.elapsed() >= kLongPressMs;
        m_pressed.invalidate();
        if (longPress)
            Q_EMIT longPressed();
        else
            Q_EMIT tapped();
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace sorvik::inventory
