#pragma once

#include "features/inventory/item_import_rows.h"

#include <QString>
#include <QStringList>

// The bulk import screen's counted texts and card lines. The button and
// badge keep their plural form for one row ("Import 1 Products"); the
// dialogs do not ("1 product imported successfully!").
namespace sorvik::inventory {

QString validRowsBadge(int valid); // "3 valid rows"
QString previewTitle(int rows); // "Preview (3 rows)"
QString importButtonText(int valid); // "Import 3 Products"
QString confirmImportText(int valid); // "Import 3 products into your inventory?\n\n..."
QString importedText(int succeeded); // "3 products imported successfully!"
QString failedText(int failed); // "1 failed."
// "2 products are already in your inventory and not imported: Tea, Salt"
QString existingText(const QStringList &names);
// "2 products are already in your inventory: A, B\n\nAdd their stock ..."
QString heldNamesText(const QStringList &names);
// "Stock added to 2 products already in your inventory: A, B"
QString stockAddedText(const QStringList &names);
// "Not imported: \"Remarks\", \"Sl No\" match no field."
QString unusedHeadersText(const QStringList &headers);

QString cardTitle(const ItemImportRow &row); // the name, or "(Missing name)"
QString cardSubtitle(const ItemImportRow &row); // "Tea • ₹45.0 • Stock: 12.0 • Batch: B1"

} // namespace sorvik::inventory
