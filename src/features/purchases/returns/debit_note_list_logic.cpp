#include "features/purchases/returns/debit_note_list_logic.h"

#include "backend/backend_client.h"
#include "core/documents/document_list_reads.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

namespace {

backend::Query debitNoteQuery(const DebitNoteFilter &filter, const QString &columns)
{
    backend::Query query = backend::backend().from(QStringLiteral("purchase_returns"));
    query.select(columns).eq(QStringLiteral("company_id"), filter.companyId);
    if (filter.month) {
        // The stored date's text ("2025-03-07T..." or "2025-03-07 ..."):
        // its month in any year, which a range of dates could not say.
        query.like(QStringLiteral("return_date"),
                   QStringLiteral("____-%1-%").arg(*filter.month, 2, 10, QLatin1Char('0')));
    }
    documents::matchNumberOrParty(query, QStringLiteral("return_number"), filter.search, filter.partyIds);
    return query;
}

} // namespace

QCoro::Task<DebitNoteFilter> debitNoteFilterFor(QString companyId, QString search, std::optional<int> month)
{
    DebitNoteFilter filter{companyId, search, {}, month};
    if (search.isEmpty())
        co_return filter;
    filter.partyIds = co_await documents::partyIdsNamed(companyId, search);
    co_return filter;
}

QCoro::Task<backend::Records> fetchDebitNotePage(DebitNoteFilter filter, int from, int count)
{
    backend::Query query = debitNoteQuery(filter, QStringLiteral("*, parties(party_name)"));
    query.order(QStringLiteral("return_date"), false, false).range(from, from + count - 1);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<DebitNoteSummary> fetchDebitNoteSummary(DebitNoteFilter filter)
{
    auto queryTask = debitNoteQuery(filter, QStringLiteral("count(), total_amount.sum()")).single();
    const backend::Record row = co_await queryTask;
    co_return documents::listSummaryOf(row);
}

QString debitNoteCountText(qint64 count)
{
    return QString::number(count) + QStringLiteral(" debit note(s)");
}

QStringList debitNoteMonthLabels()
{
    return {QStringLiteral("All"), QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
            QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
            QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
            QStringLiteral("Dec")};
}

QString debitNoteSubtitle(const backend::Record &note)
{
    QString party = records::embeddedText(note, QStringLiteral("parties"), QStringLiteral("party_name"));
    if (party.isEmpty())
        party = QStringLiteral("-");
    return party + QStringLiteral(" · ") + records::datePart(note.value(QStringLiteral("return_date")));
}

} // namespace sorvik::purchases
