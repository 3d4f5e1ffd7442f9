/*
 * Makes the inputs for one line's figures, fills them from a TypedLine and reads them back into
 * one. Nothing is checked here: quantities, price and HSN leave as the text typed, and only the
 * GST rate comes from a fixed list.
 */
#include "shared/desktop/documents/line_figure_fields.h"

#include "shared/desktop/document_widgets.h"
#include "shared/desktop/rate_choices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace sorvik::documents {

namespace {

template <typename Field> Field *named(Field *field, const QString &name)
{
    if (!name.isEmpty())
        field->setObjectName(name);
    return field;
}

} // namespace

LineFigureFields LineFigureFields::make(const TypedLine &shown, const LineFieldNames &names, QWidget *parent)
{
    LineFigureFields fields;
    fields.paid = named(ui::makeNumberField(shown.paid, parent), names.paid);
    fields.free = named(ui::makeNumberField(shown.free, parent), names.free);
    fields.price = named(ui::makeNumberField(shown.price, parent), names.price);
    fields.gst = named(new QComboBox(parent), names.gst);
    // The choices go in before selectRate, which needs them there to select from.
    addRateChoices(fields.gst, lineGstRates());
    selectRate(fields.gst, shown.gstRate);
    fields.hsn = named(new QLineEdit(shown.hsn, parent), names.hsn);
    return fields;
}

TypedLine LineFigureFields::typed() const
{
    // Filled by position, so this order must match the members of TypedLine.
    return TypedLine { paid->text(), free->text(), price->text(), hsn->text(), chosenRate(gst) };
}

// Takes two rows: from row 3 it fills 3 and 4, leaving 5 free. The HSN field is not placed here.
void LineFigureFields::addToGrid(
    QGridLayout *grid, int row, const QString &priceCaption, QWidget *parent) const
{
    grid->addWidget(ui::labeled(QStringLiteral("Paid Qty"), paid, parent), row, 0);
    grid->addWidget(ui::labeled(QStringLiteral("Free Qty"), free, parent), row, 1);
    grid->addWidget(
        ui::labeled(priceCaption, ui::prefixed(QStringLiteral("₹ "), price, parent), parent), row + 1, 0);
    grid->addWidget(ui::labeled(QStringLiteral("GST"), gst, parent), row + 1, 1);
}

} // namespace sorvik::documents
