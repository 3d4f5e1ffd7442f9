#include "features/sales/returns/sales_returns_list_logic.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"

#include <QDateTime>

namespace sorvik::sales {

namespace {

std::optional<int> monthOf(const QJsonValue &value)
{
    const QString text = records::textOf(value).trimmed();
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (moment.isValid())
        return moment.date().month();
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return day.month();
    return std::nullopt;
}

} // namespace

QCoro::Task<backend::Records> fetchSalesReturns(QString companyId)
{
    backend::Query query = backend::backend().from(QStringLiteral("sales_returns"));
    query.select(QStringLiteral("*, parties(party_name)"))
        .eq(QStringLiteral("company_id"), companyId)
        .order(QStringLiteral("return_date"), false);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

backend::Records filterSalesReturns(
    const backend::Records &notes, const QString &search, std::optional<int> month)
{
    const QString needle = search.toLower();
    backend::Records shown;
    for (const backend::Record &note : notes) {
        if (salesReturnMatches(note, needle, month))
            shown.append(note);
    }
    return shown;
}

bool salesReturnMatches(const backend::Record &note, const QString &searchLower, std::optional<int> month)
{
    if (!searchLower.isEmpty()) {
        const QString number = records::textOf(note.value(QStringLiteral("return_number"))).toLower();
        const QString party
            = records::embeddedText(note, QStringLiteral("parties"), QStringLiteral("party_name")).toLower();
        if (!number.contains(searchLower) && !party.contains(searchLower))
            return false;
    }
    return !month || monthOf(note.value(QStringLiteral("return_date"))) == month;
}

Money salesReturnsTotal(const backend::Records &notes)
{
    Money total;
    for (const backend::Record &note : notes)
        total += records::moneyField(note, QStringLiteral("total_amount"));
    return total;
}

QStringList salesReturnMonthLabels()
{
    return { QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
        QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
        QStringLiteral("Dec") };
}

} // namespace sorvik::sales
