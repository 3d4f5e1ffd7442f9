#pragma once

#include "core/documents/typed_line.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace sorvik::documents {

// The object names a sheet gives its line fields ("" leaves one unnamed).
struct LineFieldNames
{
    QString paid;
    QString free;
    QString price;
    QString gst;
    QString hsn;
};

// The fields every line sheet has: paid and free quantities, the unit price,
// the GST choice and the HSN / SAC. The sheet lays them out.
struct LineFigureFields
{
    QLineEdit *paid = nullptr;
    QLineEdit *free = nullptr;
    QLineEdit *price = nullptr;
    QComboBox *gst = nullptr;
    QLineEdit *hsn = nullptr;

    // Made under `parent`, showing `shown`; a stored rate outside the offered
    // ones is offered as it is.
    static LineFigureFields make(const TypedLine &shown, const LineFieldNames &names, QWidget *parent);

    TypedLine typed() const;

    // "Paid Qty" and "Free Qty", then the price under `priceCaption` (after
    // "₹ ") and "GST", as two rows of `grid` from `row`.
    void addToGrid(QGridLayout *grid, int row, const QString &priceCaption, QWidget *parent) const;
};

} // namespace sorvik::documents
