/*
 * Builds one filtered query for a page of payments and turns its rows into payment objects. The
 * filters are added one after another to the same query and all have to hold, while the
 * alternatives inside one anyOf need only one match. A search first runs a query on the parties,
 * because the name it looks for is not among the payment's own columns. The last payment of one
 * page is the starting point of the next.
 */
#include "core/payments/payments_window.h"

#include "backend/backend_client.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/select_list.h"
#include "core/newest_first_pages.h"

#include <QJsonArray>

namespace sorvik::payments {

using backend::Filter;
using backend::FilterOp;

namespace {

using WindowPayments = backend::columns::PartyPayments;
using WindowParties = backend::columns::Parties;

// Bounds the list of party ids that a search puts into the payments query.
constexpr int kSearchedParties = 500;

Filter columnIn(const QString &column, const QJsonArray &values)
{
    return Filter { column, FilterOp::In, values, false, {} };
}

Filter columnIsNull(const QString &column)
{
    return Filter { column, FilterOp::Is, QJsonValue(QJsonValue::Null), false, {} };
}

// The first set of three columns holds one of `values`:
//   c1 in V  or (c1 null and (c2 in V or (c2 null and c3 in V)))
// as (c1 in V or c1 null) and (c1 in V or c2 in V or c2 null)
//   and (c1 in V or c2 in V or c3 in V).
void firstSetIn(backend::Query &query, const QStringList &columns, const QJsonArray &values)
{
    // With columns null, "Cash", "Bank" and "Bank" wanted, the first and third groups hold but the
    // second fails, so the later "Bank" cannot override the "Cash" set before it. With null, null,
    // "Bank" all three hold and the row stays.
    query.anyOf({ columnIn(columns[0], values), columnIsNull(columns[0]) });
    query.anyOf({ columnIn(columns[0], values), columnIn(columns[1], values), columnIsNull(columns[1]) });
    query.anyOf({ columnIn(columns[0], values), columnIn(columns[1], values), columnIn(columns[2], values) });
}

} // namespace

// The mode and status rules each add three groups to the query, and a payment has to pass all six.
void keepPendingOnly(backend::Query &query)
{
    firstSetIn(query, { WindowPayments::paymentMode, WindowPayments::paymentMethod, WindowPayments::mode },
        QJsonArray { QStringLiteral("Bank"), QStringLiteral("Cheque") });
    keepUnclearedOnly(query);
}

void keepUnclearedOnly(backend::Query &query)
{
    firstSetIn(query,
        { WindowPayments::paymentStatus, WindowPayments::transferStatus, WindowPayments::status },
        QJsonArray { QStringLiteral("Pending") });
}

QCoro::Task<QList<PartyPayment>> loadPaymentsWindow(PaymentsWindowRequest request)
{
    backend::BackendClient &client = backend::backend();
    backend::Query query = client.from(WindowPayments::table);
    query
        .select(backend::selectList(
            { QStringLiteral("*"), backend::embedded(WindowParties::table, { WindowParties::partyName }) }))
        .eq(WindowPayments::companyId, request.companyId);
    // Both ends count as inside the range. An undated payment passes neither comparison, so it
    // shows only when no range is set.
    if (request.range) {
        query.gte(WindowPayments::paymentDate, rangeStartIso(request.range->start));
        query.lte(WindowPayments::paymentDate, rangeEndIso(request.range->end));
    }
    if (request.pendingOnly)
        keepPendingOnly(query);
    const QString search = request.search.trimmed();
    if (!search.isEmpty()) {
        const QString pattern = backend::containsPattern(search);
        // The matching parties are looked up within the company first; their ids then stand in for
        // the name in the payments query.
        const backend::Records named = co_await client.from(WindowParties::table)
                                           .select(WindowParties::id)
                                           .eq(WindowParties::companyId, request.companyId)
                                           .ilike(WindowParties::partyName, pattern)
                                           .limit(kSearchedParties)
                                           .execute();
        QJsonArray ids;
        for (const backend::Record &party : named)
            ids.append(party.value(WindowParties::id));
        QList<Filter> alternatives { Filter { WindowPayments::note, FilterOp::ILike, pattern, false, {} } };
        // When no party matches, the id filter is left out and the search goes by the note alone.
        if (!ids.isEmpty())
            alternatives << columnIn(WindowPayments::partyId, ids);
        query.anyOf(alternatives);
    }
    if (request.last) {
        // A payment read without a date holds "".
        const QString &lastDate = request.last->paymentDate;
        // The id goes along with the date because several payments can share a date; the date
        // alone could not say where among them the last page ended.
        paging::startAfter(query, WindowPayments::paymentDate,
            lastDate.isEmpty() ? QJsonValue() : QJsonValue(lastDate), request.last->id);
    }
    // Must order by the same column that startAfter was given, or the next page would repeat or
    // skip payments.
    paging::orderNewestFirst(query, WindowPayments::paymentDate);
    query.limit(request.limit);
    const backend::Records rows = co_await query.execute();
    QList<PartyPayment> window;
    window.reserve(rows.size());
    for (const backend::Record &row : rows)
        window.append(PartyPayment::fromRecord(row));
    co_return window;
}

} // namespace sorvik::payments
