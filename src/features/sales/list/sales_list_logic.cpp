#include "features/sales/list/sales_list_logic.h"

#include "backend/backend_client.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "features/sales/common/sale_record_values.h"

namespace sorvik::sales {

PeriodBounds salesPeriodBounds(const QString &period, QDate today)
{
    const auto range = periodRange(period, today);
    if (!range)
        return {};
    return { rangeStartIso(range->start), rangeEndIso(range->end) };
}

QCoro::Task<backend::Records> fetchSalesOfPeriod(QString companyId, QString period, QDate today)
{
    const PeriodBounds bounds = salesPeriodBounds(period, today);
    backend::Query query = backend::backend().from(QStringLiteral("sale_bills"));
    query.select(QStringLiteral("*, parties(party_name)")).eq(QStringLiteral("company_id"), companyId);
    if (bounds.start)
        query.gte(QStringLiteral("bill_date"), *bounds.start);
    if (bounds.end)
        query.lte(QStringLiteral("bill_date"), *bounds.end);
    query.order(QStringLiteral("bill_date"), false);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

backend::Records searchSales(const backend::Records &rows, const QString &text)
{
    if (text.isEmpty())
        return rows;
    const QString needle = text.toLower();
    backend::Records shown;
    for (const backend::Record &row : rows) {
        const QString number = textOf(row.value(QStringLiteral("bill_number"))).toLower();
        const QString customer
            = embeddedText(row, QStringLiteral("parties"), QStringLiteral("party_name")).toLower();
        if (number.contains(needle) || customer.contains(needle))
            shown.append(row);
    }
    return shown;
}

double salesTotal(const backend::Records &rows)
{
    double total = 0;
    for (const backend::Record &row : rows)
        total += numberOf(row.value(QStringLiteral("total_amount")));
    return total;
}

QString formatSalesMoney(const QJsonValue &value)
{
    return fmt::grouped(numberOf(value), 2);
}

QString saleCustomerName(const backend::Record &row)
{
    const QString name = embeddedText(row, QStringLiteral("parties"), QStringLiteral("party_name"));
    return name.isEmpty() ? QStringLiteral("Cash Sale") : name;
}

} // namespace sorvik::sales
