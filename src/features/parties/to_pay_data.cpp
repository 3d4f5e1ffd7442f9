/*
 * Reads what the business owes in two ways from one base query, so the summary and the pages cover
 * the same company and the same balances. The summary is a single aggregate row; a page adds the
 * search, the starting point, the order and the limit.
 */
#include "features/parties/to_pay_data.h"

#include "backend/backend_client.h"
#include "backend/schema/party_columns.h"
#include "backend/select_list.h"
#include "core/records/record_fields.h"

namespace sorvik::parties {

using Parties = backend::columns::Parties;

namespace {

// The alias given to the sum in the query and the key it is read back with; both must stay the
// same.
const QString kToPayTotal = QStringLiteral("total");

backend::Query toPayQuery(const QString &companyId, const QString &columns)
{
    backend::Query query = backend::backend().from(Parties::table);
    // Strictly below zero, so settled parties are left out.
    query.select(columns).eq(Parties::companyId, companyId).lt(Parties::balance, 0);
    return query;
}

} // namespace

QCoro::Task<ToPaySummary> fetchToPaySummary(QString companyId)
{
    auto sumTask = toPayQuery(companyId,
        backend::selectList({ backend::rowCount(), backend::summed(Parties::balance, kToPayTotal) }))
                       .single();
    const backend::Record row = co_await sumTask;
    ToPaySummary summary;
    summary.count = row.value(QStringLiteral("count")).toInteger();
    // Every summed balance is negative, so dropping the sign of the sum equals adding the absolute
    // amounts: -200 and -50.50 sum to -250.50 and give 250.50.
    summary.total = records::moneyField(row, kToPayTotal).abs();
    co_return summary;
}

QCoro::Task<backend::Records> fetchToPayPage(
    QString companyId, QString search, paging::LastRow last, int count)
{
    backend::Query query = toPayQuery(companyId,
        backend::selectList({ Parties::id, Parties::partyName, Parties::partyType, Parties::phoneNumber,
            Parties::address, Parties::balance, Parties::gstin }));
    if (!search.isEmpty()) {
        const QString pattern = backend::containsPattern(search);
        QList<backend::Filter> either;
        // One match in any of the three columns is enough.
        for (const QString &column : { Parties::partyName, Parties::phoneNumber, Parties::partyType })
            either.append({ column, backend::FilterOp::ILike, pattern, false, {} });
        query.anyOf(either);
    }
    // Z to A as the newest-first pages run on a date: a page seeks past the
    // last name and id instead of counting past every earlier party.
    paging::startAfterRow(query, Parties::partyName, last);
    // The order must run on the column the start row is sought by, or pages would skip or repeat
    // parties.
    paging::orderNewestFirst(query, Parties::partyName);
    query.limit(count);
    auto pageTask = query.execute();
    co_return co_await pageTask;
}

QString toPayCountText(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" party") : QStringLiteral(" parties"));
}

} // namespace sorvik::parties
