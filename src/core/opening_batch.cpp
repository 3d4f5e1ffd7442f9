#include "core/opening_batch.h"

#include "backend/backend_client.h"
#include "core/records/item.h"

namespace sorvik::stock {

using backend::BackendError;
using backend::Record;

QCoro::Task<bool> keepStockOutsideBatches(backend::Transaction &tx, QString itemId)
{
    const std::optional<Record> row
        = co_await tx.from(QStringLiteral("items"))
              .select(QStringLiteral("id, company_id, current_stock, purchase_price"))
              .eq(QStringLiteral("id"), itemId)
              .maybeSingle();
    if (!row)
        throw BackendError(QStringLiteral("The item no longer exists."));
    const records::Item item = records::Item::fromRecord(*row);
    if (item.currentStock.isZero())
        co_return false;
    const std::optional<Record> anyBatch = co_await tx.from(QStringLiteral("batches"))
                                               .select(QStringLiteral("id"))
                                               .eq(QStringLiteral("item_id"), itemId)
                                               .eq(QStringLiteral("company_id"), item.companyId)
                                               .limit(1)
                                               .maybeSingle();
    if (anyBatch)
        co_return false;
    const Record opening {
        { QStringLiteral("company_id"), item.companyId },
        { QStringLiteral("item_id"), itemId },
        { QStringLiteral("batch_no"), kOpeningBatchNo },
        { QStringLiteral("batch_stock"), item.currentStock.toStored() },
        { QStringLiteral("purchase_price"), item.purchasePrice.value_or(Decimal()).toStored() },
        { QStringLiteral("expiry_date"), QJsonValue::Null },
    };
    co_await tx.from(QStringLiteral("batches")).insert(opening).select(QStringLiteral("id")).single();
    co_return true;
}

} // namespace sorvik::stock
