/*
 * Carries an imported row through its edit sheet and back: editOf turns the fields into texts, and
 * applyEdit reads the edited texts into a copy of the row. Numbers go through the same readers as
 * the sheet's cells.
 */
#include "features/inventory/item_import_edit.h"

#include "shared/xlsx/import_cells.h"

namespace sorvik::inventory {

ItemImportEdit editOf(const ItemImportRow &row)
{
    // The values must follow the member order of ItemImportEdit, where the stock comes before the
    // sale price.
    return { row.name, row.category, row.hsnCode, xlsx::importNumberText(row.gstRate),
        xlsx::importNumberText(row.currentStock), xlsx::importNumberText(row.salePrice),
        xlsx::importNumberText(row.mrp) };
}

ItemImportEditResult applyEdit(const ItemImportRow &original, const ItemImportEdit &edit)
{
    ItemImportRow row = original;
    // Drops the old messages of the shown fields, which are judged afresh below.
    for (const ImportField shown : { ImportField::Name, ImportField::Category, ImportField::HsnCode,
             ImportField::GstRate, ImportField::CurrentStock, ImportField::SalePrice, ImportField::Mrp })
        row.problems.remove(shown);
    row.name = edit.name.trimmed();
    if (row.name.isEmpty())
        row.problems.insert(ImportField::Name, QStringLiteral("Name is missing"));
    row.category = edit.category.trimmed();
    row.hsnCode = edit.hsnCode.trimmed();
    // Holds pointers into the local `row`, so the loop must finish before `row` is returned.
    const QList<std::pair<NumberReading, Decimal *>> numbers {
        { xlsx::readImportGstRate(edit.gstRate), &row.gstRate },
        { xlsx::readImportNumber(edit.openingStock, xlsx::importStockField()), &row.currentStock },
        { xlsx::readImportNumber(edit.salePrice, xlsx::importPriceField(QStringLiteral("Sale Price"))),
            &row.salePrice },
        { xlsx::readImportNumber(edit.mrp, xlsx::importPriceField(QStringLiteral("MRP"))), &row.mrp },
    };
    for (const auto &[reading, into] : numbers) {
        if (!reading.ok())
            return { std::nullopt, reading.error };
        *into = *reading.value;
    }
    return { row, QString() };
}

} // namespace sorvik::inventory
