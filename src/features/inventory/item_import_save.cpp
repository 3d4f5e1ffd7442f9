#include "features/inventory/item_import_save.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/app_globals.h"
#include "core/items/item_writes.h"
#include "features/inventory/add_item_form.h"

#include <QJsonValue>

namespace sorvik::inventory {

namespace {

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

const QString kNoBatchNumber = QStringLiteral("0000");

} // namespace

backend::Record importItemRow(
    const ItemImportRow &row, const ItemImportOptions &options, const QString &companyId)
{
    backend::Record item;
    item.insert(QStringLiteral("company_id"), companyId);
    item.insert(QStringLiteral("name"), row.name);
    if (options.category)
        item.insert(QStringLiteral("category"), textOrNull(row.category));
    if (options.hsn)
        item.insert(QStringLiteral("hsn_code"), textOrNull(row.hsnCode));
    if (options.gst)
        item.insert(QStringLiteral("gst_rate"), row.gstRate.toStored());
    if (options.salePrice)
        item.insert(QStringLiteral("sale_price"), row.salePrice.toStored());
    if (options.mrp)
        item.insert(QStringLiteral("default_mrp"), row.mrp.toStored());
    if (options.stockQuantity)
        item.insert(QStringLiteral("current_stock"), row.currentStock.toStored());
    return item;
}

std::optional<backend::Record> importBatchRow(
    const ItemImportRow &row, const ItemImportOptions &options, const QString &companyId)
{
    if (!options.stockQuantity && !options.batchNo && !options.expiry && !options.purchasePrice)
        return std::nullopt;
    const QString batchText = row.batchNo.trimmed();
    // The stock and batch text count whether or not their options are ticked.
    const bool bringsBatch = row.currentStock > Decimal() || !batchText.isEmpty()
        || (options.expiry && row.expiryMonth) || (options.purchasePrice && row.purchasePrice > Decimal());
    if (!bringsBatch)
        return std::nullopt;

    backend::Record batch;
    batch.insert(QStringLiteral("company_id"), companyId);
    batch.insert(
        QStringLiteral("batch_no"), options.batchNo && !batchText.isEmpty() ? batchText : kNoBatchNumber);
    batch.insert(QStringLiteral("batch_stock"), options.stockQuantity ? row.currentStock.toStored() : 0.0);
    if (options.mrp)
        batch.insert(QStringLiteral("mrp"), row.mrp.toStored());
    if (options.salePrice)
        batch.insert(QStringLiteral("sale_price"), row.salePrice.toStored());
    if (options.purchasePrice)
        batch.insert(QStringLiteral("purchase_price"), row.purchasePrice.toStored());
    if (options.expiry)
        batch.insert(QStringLiteral("expiry_date"),
            row.expiryMonth ? QJsonValue(expiryMonthIso(*row.expiryMonth)) : QJsonValue(QJsonValue::Null));
    return batch;
}

namespace {

// Whether the company holds a product of this name, compared without case:
// an import never makes a second product of a name.
QCoro::Task<bool> nameTaken(backend::Transaction &tx, QString name, QString companyId)
{
    backend::Query query = tx.from(QStringLiteral("items"))
                               .select(QStringLiteral("id"))
                               .eq(QStringLiteral("company_id"), companyId)
                               .ilike(QStringLiteral("name"), backend::exactPattern(name.trimmed()))
                               .limit(1);
    const backend::Records found = co_await query.execute();
    co_return !found.isEmpty();
}

QCoro::Task<QString> importItemOnce(ItemImportRow row, ItemImportOptions options, QString companyId)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    QCoro::Task<bool> checking = nameTaken(tx, row.name, companyId);
    if (co_await std::move(checking))
        co_return QString();
    const backend::Record item = importItemRow(row, options, companyId);
    backend::Records batches;
    if (const std::optional<backend::Record> batch = importBatchRow(row, options, companyId))
        batches.append(*batch);
    const QString itemId = co_await items::insertItemWithBatches(tx, item, batches);
    co_await tx.commit();
    co_return itemId;
}

} // namespace

QCoro::Task<QString> importItem(ItemImportRow row, ItemImportOptions options, QString companyId)
{
    if (companyId.isEmpty())
        throw backend::BackendError(QStringLiteral("No company selected"));
    const std::function<QCoro::Task<QString>()> attempt
        = [row, options, companyId] { return importItemOnce(row, options, companyId); };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<ItemImportOutcome> importItems(QList<ItemImportRow> rows, ItemImportOptions options)
{
    ItemImportOutcome outcome;
    for (const ItemImportRow &row : rows) {
        try {
            // No temporaries inside the co_await: g++ 12 may destroy them twice.
            const QString companyId = AppGlobals::currentCompanyId.value_or(QString());
            QCoro::Task<QString> saving = importItem(row, options, companyId);
            const QString id = co_await std::move(saving);
            if (id.isEmpty())
                outcome.existing.append(row.name);
            else
                ++outcome.succeeded;
        } catch (const std::exception &) {
            ++outcome.failed; // any failure counts the row, the rest go on
        }
    }
    co_return outcome;
}

} // namespace sorvik::inventory
