#pragma once

#include "features/inventory/item_import_rows.h"

#include <QString>

#include <optional>

// The import's edit sheet as plain data: the texts it shows for a row and
// the row its "Save Changes" makes of them.
namespace sorvik::inventory {

struct ItemImportEdit
{
    QString name;
    QString category;
    QString hsnCode;
    QString gstRate;
    QString openingStock;
    QString salePrice;
    QString mrp;
};

ItemImportEdit editOf(const ItemImportRow &row);

struct ItemImportEditResult
{
    std::optional<ItemImportRow> row;
    QString error; // the first field's message when a number does not read
};

// The row with the trimmed texts and the read numbers in place of the
// fields the sheet shows; what it does not show (batch number, expiry,
// purchase price and their problems) stays as it was. A cleared name gives
// an invalid row; a number that does not read gives no row and its message.
ItemImportEditResult applyEdit(const ItemImportRow &row, const ItemImportEdit &edit);

} // namespace sorvik::inventory
