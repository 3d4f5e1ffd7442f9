#pragma once

#include "backend/query.h"
#include "core/items/item_writes.h"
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

// What the import does with a row whose name the company already holds
// (compared without case), asked once before a run.
using HeldName = items::HeldName;
using ItemImportResult = items::ImportedItem;

// One product with its batch, written by the item owner in one transaction
// (items::importItem). A failure throws BackendError and leaves nothing of
// the row.
QCoro::Task<ItemImportResult> importItem(
    ItemImportRow row, ItemImportOptions options, QString companyId, HeldName held = HeldName::KeptOut);

// The names of `rows` that the company already holds or that an earlier row
// of the list repeats (compared without case, trimmed), in row order: the
// rows the held-name choice applies to.
QCoro::Task<QStringList> heldNames(QList<ItemImportRow> rows, QString companyId);

struct ItemImportOutcome
{
    int succeeded = 0;
    int failed = 0;
    QStringList existing; // names already held, not imported again
    QStringList stockAdded; // names already held that took the row's batch
};

// Imports the rows one after the other, each for the company current at
// its turn; a failed row is counted, a name already held is listed, and the
// run goes on.
QCoro::Task<ItemImportOutcome> importItems(
    QList<ItemImportRow> rows, ItemImportOptions options, HeldName held = HeldName::KeptOut);

} // namespace sorvik::inventory
