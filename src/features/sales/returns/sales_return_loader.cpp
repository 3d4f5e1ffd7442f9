#include "features/sales/returns/sales_return_loader.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/documents/return_notes.h"
#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"

namespace sorvik::sales {

QCoro::Task<QList<records::Party>> fetchReturnCustomers(QString companyId)
{
    backend::Query query = backend::backend().from(backend::columns::Parties::table);
    query.select(QStringLiteral("id, party_name, balance"))
        .eq(backend::columns::Parties::companyId, companyId)
        .eq(backend::columns::Parties::partyType, QStringLiteral("Customer"))
        .order(backend::columns::Parties::partyName, false, false);
    auto queryTask = query.execute();
    const backend::Records rows = co_await queryTask;
    QList<records::Party> customers;
    customers.reserve(rows.size());
    for (const backend::Record &row : rows)
        customers.append(records::Party::offeredFrom(row));
    co_return customers;
}

QCoro::Task<QList<records::Item>> fetchReturnCatalogue(QString companyId)
{
    backend::Query query = backend::backend().from(backend::columns::Items::table);
    query.select(QStringLiteral("*"))
        .eq(backend::columns::Items::companyId, companyId)
        .order(backend::columns::Items::name);
    auto queryTask = query.execute();
    const backend::Records rows = co_await queryTask;
    QList<records::Item> items;
    items.reserve(rows.size());
    for (const backend::Record &row : rows)
        items.append(records::Item::fromRecord(row));
    co_return items;
}

QCoro::Task<QList<records::Batch>> fetchReturnBatches(QString itemId)
{
    backend::Query query = backend::backend().from(backend::columns::Batches::table);
    query.select(QStringLiteral("*"))
        .eq(backend::columns::Batches::itemId, itemId)
        .order(backend::columns::Batches::createdAt, false);
    auto queryTask = query.execute();
    const backend::Records rows = co_await queryTask;
    QList<records::Batch> batches;
    batches.reserve(rows.size());
    for (const backend::Record &row : rows)
        batches.append(records::Batch::fromRecord(row));
    co_return batches;
}

QCoro::Task<SalesReturnDraft> loadSalesReturnDraft(QString returnId)
{
    auto readNoteTask = documents::fetchReturnNote(documents::creditNoteKind(), returnId);
    const backend::Record note = co_await readNoteTask;
    auto readLinesTask = documents::fetchReturnedLines(documents::creditNoteKind(), returnId);
    const backend::Records lines = co_await readLinesTask;

    SalesReturnDraft draft;
    draft.returnId = returnId;
    const QJsonValue party = note.value(backend::columns::Parties::table);
    if (party.isObject())
        draft.customer = records::Party::offeredFrom(party.toObject());
    documents::takeStoredNote(draft, records::SalesReturn::fromRecord(note));
    draft.lines = documents::storedReturnedLines<SalesReturnLine, records::SalesReturnItem>(
        lines, &SalesReturnLine::salePrice, &records::SalesReturnItem::salePrice);
    co_return draft;
}

} // namespace sorvik::sales
