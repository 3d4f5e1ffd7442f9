#include "features/inventory/item_import_edit.h"

#include "features/inventory/item_import_cells.h"

namespace sorvik::inventory {

ItemImportEdit editOf(const ItemImportRow &row)
{
    return {row.name, row.category, row.hsnCode, importNumberText(row.gstRate), importNumberText(row.currentStock),
        importNumberText(row.salePrice), importNumberText(row.mrp)};
}

ItemImportEditResult applyEdit(const ItemImportEdit &edit)
{
    ItemImportRow row;
    row.name = edit.name.trimmed();
    row.category = edit.category.trimmed();
    row.hsnCode = edit.hsnCode.trimmed();
    const QList<std::pair<NumberReading, Decimal *>> numbers{
        {readImportGstRate(edit.gstRate), &row.gstRate},
        {readImportNumber(edit.openingStock, importStockField()), &row.currentStock},
        {readImportNumber(edit.salePrice, importPriceField(QStringLiteral("Sale Price"))), &row.salePrice},
        {readImportNumber(edit.mrp, importPriceField(QStringLiteral("MRP"))), &row.mrp},
    };
    for (const auto &[reading, into] : numbers) {
        if (!reading.ok())
            return {std::nullopt, reading.error};
        *into = *reading.value;
    }
    return {row, QString()};
}

} // namespace sorvik::inventory
