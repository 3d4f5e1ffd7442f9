#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QString>

// What the document lists (invoices, credit notes, purchase bills, debit
// notes) read alike: the search by number or party, and their count and
// total from one aggregate.
namespace sorvik::documents {

// The ids of the company's parties whose name holds `search` (any case).
// Parties are few beside the documents: their ids stand in for a join.
QCoro::Task<QJsonArray> partyIdsNamed(QString companyId, QString search);

// Narrows `query` to documents whose `numberColumn` holds `search` or whose
// party is one of `partyIds`; nothing when the search is empty.
void matchNumberOrParty(backend::Query &query, const QString &numberColumn, const QString &search,
                        const QJsonArray &partyIds);

// A list's count and the sum of its totals.
struct ListSummary
{
    qint64 count = 0;
    Money total;
};

// From the row of "count(), total_amount.sum()"; no sum (no rows) is 0.
ListSummary listSummaryOf(const backend::Record &row);

} // namespace sorvik::documents
