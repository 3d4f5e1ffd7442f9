/*
 * Turns parsed import rows into item and batch records and saves them one product at a time.
 * importItems walks the rows, reads the current company for each and calls importItem, which
 * builds both records with importItemRow and importBatchRow and passes them on to be stored. The
 * result's kind then decides which list or counter of the outcome takes the row. heldNames stands
 * apart from that path: it writes nothing and only looks up which names are already taken.
 */
#include "features/inventory/item_import_save.h"

#include "backend/schema/item_columns.h"
#include "core/items/item_writes.h"
#include "features/inventory/add_item_form.h"
#include "shared/desktop/session/app_globals.h"

#include <QJsonValue>
#include <QSet>

namespace sorvik::inventory {

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

namespace {

// Lets a ticked column with a blank cell be written as null instead of an empty string. Text made
// only of spaces is not empty and stays as it is.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Written when the batch number option is off or the cell is blank, so a batch built here always
// has a number.
const QString kNoBatchNumber = QStringLiteral("0000");

} // namespace

// Company and name go in whatever the options say. An unticked option leaves its column out of the
// record altogether, which is different from writing null or 0 to it.
backend::Record importItemRow(
    const ItemImportRow &row, const ItemImportOptions &options, const QString &companyId)
{
    backend::Record item;
    item.insert(Items::companyId, companyId);
    item.insert(Items::name, row.name);
    if (options.category)
        item.insert(Items::category, textOrNull(row.category));
    if (options.hsn)
        item.insert(Items::hsnCode, textOrNull(row.hsnCode));
    if (options.gst)
        item.insert(Items::gstRate, row.gstRate.toStored());
    if (options.salePrice)
        item.insert(Items::salePrice, row.salePrice.toStored());
    if (options.mrp)
        item.insert(Items::defaultMrp, row.mrp.toStored());
    if (options.stockQuantity)
        item.insert(Items::currentStock, row.currentStock.toStored());
    // The item's own cost, as Add Product keeps it: stock it holds outside
    // batches is valued at it.
    if (options.purchasePrice)
        item.insert(Items::purchasePrice, row.purchasePrice.toStored());
    return item;
}

// Passes two gates before it builds anything: an option that concerns batches must be ticked, and
// the row must bring something to hold. With only the expiry option ticked, a row with stock 5 and
// no expiry still yields a batch: number "0000", stock 0 and a null expiry.
std::optional<backend::Record> importBatchRow(
    const ItemImportRow &row, const ItemImportOptions &options, const QString &companyId)
{
    // Sale price and MRP are not in this test: ticked alone they reach the item, but ask for no
    // batch.
    if (!options.stockQuantity && !options.batchNo && !options.expiry && !options.purchasePrice)
        return std::nullopt;
    const QString batchText = row.batchNo.trimmed();
    // The stock and batch text count whether or not their options are ticked.
    const bool bringsBatch = row.currentStock > Decimal() || !batchText.isEmpty()
        || (options.expiry && row.expiryMonth) || (options.purchasePrice && row.purchasePrice > Decimal());
    if (!bringsBatch)
        return std::nullopt;

    backend::Record batch;
    batch.insert(Batches::companyId, companyId);
    // The text was trimmed above, so a cell holding only spaces also gets the stand-by number.
    batch.insert(Batches::batchNo, options.batchNo && !batchText.isEmpty() ? batchText : kNoBatchNumber);
    batch.insert(Batches::batchStock, options.stockQuantity ? row.currentStock.toStored() : 0.0);
    if (options.mrp)
        batch.insert(Batches::mrp, row.mrp.toStored());
    if (options.salePrice)
        batch.insert(Batches::salePrice, row.salePrice.toStored());
    if (options.purchasePrice)
        batch.insert(Batches::purchasePrice, row.purchasePrice.toStored());
    // A ticked expiry without a month is written as an explicit null; an unticked one leaves the
    // column out.
    if (options.expiry)
        batch.insert(Batches::expiryDate,
            row.expiryMonth ? QJsonValue(expiryMonthIso(*row.expiryMonth)) : QJsonValue(QJsonValue::Null));
    return batch;
}

namespace {

// The form in which names of one list are compared: " Rice" and "rice" give the same key.
QString nameKey(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

} // namespace

// The arguments are taken by value because a coroutine keeps its own copies while suspended;
// references could outlive what they point to. Exceptions are not caught here but travel to the
// awaiting caller.
QCoro::Task<ItemImportResult> importItem(
    ItemImportRow row, ItemImportOptions options, QString companyId, HeldName held)
{
    // Rows are built before the co_await: g++ 12 may destroy a temporary of
    // a co_await expression twice.
    const backend::Record item = importItemRow(row, options, companyId);
    const std::optional<backend::Record> batch = importBatchRow(row, options, companyId);
    QCoro::Task<ItemImportResult> importing
        = items::importItem(AppGlobals::session(), companyId, item, batch, held);
    co_return co_await std::move(importing);
}

// Checks each name against the earlier rows first and asks the backend only when that finds
// nothing. For "Rice" and then "rice " in a company holding neither, only the second is listed, as
// "rice". A name the company does hold is listed once for each row that carries it.
QCoro::Task<QStringList> heldNames(QList<ItemImportRow> rows, QString companyId)
{
    QStringList held;
    QSet<QString> seen;
    for (const ItemImportRow &row : rows) {
        const QString key = nameKey(row.name);
        bool repeated = seen.contains(key);
        // Must follow the contains() check, or every row would count as a repeat of itself.
        seen.insert(key);
        // Without a company there is nothing to look up, so only repeats within the list are
        // found.
        if (!repeated && !companyId.isEmpty()) {
            QCoro::Task<QString> looking = items::heldItemId(row.name, companyId);
            const QString found = co_await std::move(looking);
            repeated = !found.isEmpty();
        }
        if (repeated)
            held.append(row.name.trimmed());
    }
    co_return held;
}

// Each row that finishes lands in exactly one place: `existing`, `stockAdded`, `succeeded` or
// `failed`. Three new products of which the second throws give succeeded 2 and failed 1.
QCoro::Task<ItemImportOutcome> importItems(
    QList<ItemImportRow> rows, ItemImportOptions options, HeldName held)
{
    using Kind = ItemImportResult::Kind;
    ItemImportOutcome outcome;
    for (const ItemImportRow &row : rows) {
        // The try block sits inside the loop so that a failure costs only its own row; around the
        // loop it would end the run at the first one.
        try {
            // No temporaries inside the co_await: g++ 12 may destroy them twice.
            const QString companyId = AppGlobals::currentCompanyId.value_or(QString());
            QCoro::Task<ItemImportResult> saving = importItem(row, options, companyId, held);
            const ItemImportResult result = co_await std::move(saving);
            if (result.kind == Kind::KeptOut)
                outcome.existing.append(row.name.trimmed());
            else if (result.kind == Kind::StockAdded)
                outcome.stockAdded.append(row.name.trimmed());
            else
                ++outcome.succeeded;
        } catch (const std::exception &) {
            ++outcome.failed; // any failure counts the row, the rest go on
        }
    }
    co_return outcome;
}

} // namespace sorvik::inventory
