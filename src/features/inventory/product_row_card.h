#pragma once

#include "features/inventory/product_row_view.h"

#include <QElapsedTimer>
#include <QFrame>

class QCheckBox;

namespace sorvik::inventory {

// One product in the list: icon, name and detail line, price, stock label.
// A short click is a tap; holding the button half a second is a long press.
class ProductRowCard : public QFrame
{
    Q_OBJECT
public:
    ProductRowCard(const ProductRowView &view, bool customerCategory, bool selectionMode, bool selected,
        QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();
    void longPressed();
    void checkToggled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QElapsedTimer m_pressed;
};

// The item's texts as a row shows them; also used by the options sheet.
QWidget *buildProductSummary(const ProductRowView &view, QWidget *parent);

} // namespace sorvik::inventory
