#include "core/documents/document_list_reads.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"

namespace sorvik::documents {

QCoro::Task<QJsonArray> partyIdsNamed(QString companyId, QString search)
{
    auto partiesTask = backend::backend()
                           .from(QStringLiteral("parties"))
                           .select(QStringLiteral("id"))
                           .eq(QStringLiteral("company_id"), companyId)
                           .ilike(QStringLiteral("party_name"), backend::containsPattern(search))
                           .execute();
    const backend::Records parties = co_await partiesTask;
    QJsonArray ids;
    for (const backend::Record &party : parties)
        ids.append(party.value(QStringLiteral("id")));
    co_return ids;
}

void matchNumberOrParty(backend::Query &query, const QString &numberColumn, const QString &search,
                        const QJsonArray &partyIds)
{
    if (search.isEmpty())
        return;
    QList<backend::Filter> either{{numberColumn, backend::FilterOp::ILike, backend::containsPattern(search), false, {}}};
    if (!partyIds.isEmpty())
        either.append({QStringLiteral("party_id"), backend::FilterOp::In, partyIds, false, {}});
    query.anyOf(either);
}

ListSummary listSummaryOf(const backend::Record &row)
{
    ListSummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    const QJsonValue sum = row.value(QStringLiteral("sum"));
    if (!sum.isNull() && !sum.isUndefined())
        summary.total = Money::tryFromStored(records::numberOf(sum)).value_or(Money());
    return summary;
}

} // namespace sorvik::documents
