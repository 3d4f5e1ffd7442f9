#include "features/sales/list/sales_list_logic.h"

#include "backend/backend_client.h"
#include "core/number_format.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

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
        const QString number = records::textOf(row.value(QStringLiteral("bill_number"))).toLower();
        const QString customer
            = records::embeddedText(row, QStringLiteral("parties"), QStringLiteral("party_name")).toLower();
        if (number.contains(needle) || customer.contains(needle))
            shown.append(row);
    }
    return shown;
}

Money salesTotal(const backend::Records &rows)
{
    Money total;
    for (const backend::Record &row : rows)
        total += records::moneyField(row, QStringLiteral("total_amount"));
    return total;
}

QString formatSalesMoney(const QJsonValue &value)
{
    // Painted in the list: a damaged cell shows 0.00 rather than ending the paint.
    try {
        // Read to the paisa as the total reads it, so the rows add up to it.
        const Money amount = Money::tryFromStored(records::numberOf(value)).value_or(Money());
        return fmt::grouped(amount);
    } catch (const records::RecordValueError &) {
        return fmt::grouped(Money());
    }
}

QString saleCustomerName(const backend::Record &row)
{
    const QString name = records::embeddedText(row, QStringLiteral("parties"), QStringLiteral("party_name"));
    return name.isEmpty() ? QStringLiteral("Cash Sale") : name;
}

} // namespace sorvik::sales
