#include "features/purchases/common/purchase_reads.h"

#include "backend/backend_client.h"

namespace sorvik::purchases {

QCoro::Task<QList<QJsonObject>> loadSuppliers(QString companyId)
{
    co_return co_await backend::backend()
        .from(QStringLiteral("parties"))
        .select(QStringLiteral("id, party_name, balance"))
        .eq(QStringLiteral("company_id"), companyId)
        .eq(QStringLiteral("party_type"), QStringLiteral("Supplier"))
        .order(QStringLiteral("party_name"), false, false)
        .execute();
}

QCoro::Task<QList<QJsonObject>> loadItemCatalogue(QString companyId)
{
    co_return co_await backend::backend()
        .from(QStringLiteral("items"))
        .select(QStringLiteral("id, name, sku, current_stock, gst_rate, default_mrp, sale_price, hsn_code"))
        .eq(QStringLiteral("company_id"), companyId)
        .order(QStringLiteral("name"))
        .execute();
}

} // namespace sorvik::purchases
