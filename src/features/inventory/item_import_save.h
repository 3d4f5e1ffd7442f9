#pragma once

#include "backend/query.h"
#include "features/inventory/item_import_rows.h"

#include <QCoro/QCoroTask>

#include <optional>

// Writing import rows: which fields the import takes over, the rows it
// writes, and the run that saves each product with its batch.
namespace sorvik::inventory {

struct ItemImportOptions
{
    bool category = true;
    bool hsn = true;
    bool gst = true;
    bool salePrice = true;
    bool mrp = true;
    bool stockQuantity = true;
    bool purchasePrice = true;
    bool batchNo = true;
    bool expiry = true;
};

backend::Record importItemRow(
    const ItemImportRow &row, const ItemImportOptions &options, const QString &companyId);

// The row's opening batch (without `item_id`), or none when the row brings
// nothing a batch would hold.
std::optional<backend::Record> importBatchRow(
    const ItemImportRow &row, const ItemImportOptions &options, const QString &companyId);

// One product with its batch in one transaction, returning its id; "" when
// the company already holds a product of that name (compared without case),
// which is then left as it is. A failure throws BackendError and leaves
// nothing of the row.
QCoro::Task<QString> importItem(ItemImportRow row, ItemImportOptions options, QString companyId);

struct ItemImportOutcome
{
    int succeeded = 0;
    int failed = 0;
    QStringList existing; // names already held, not imported again
};

// Imports the rows one after the other, each for the company current at
// its turn; a failed row is counted, a name already held is listed, and the
// run goes on.
QCoro::Task<ItemImportOutcome> importItems(QList<ItemImportRow> rows, ItemImportOptions options);

} // namespace sorvik::inventory
