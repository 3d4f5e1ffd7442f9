/*
 * Reads a stored return note back from the backend by its id, the header with its party's id and
 * name and the lines with their item name and batch number embedded, taking the table and parent
 * column names from the kind so that the same queries serve every kind of return note.
 */
#include "core/documents/return_notes.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/select_list.h"

namespace sorvik::documents {

QCoro::Task<backend::Records> fetchReturnedLines(const DocumentKind &kind, QString noteId)
{
    backend::Query query = backend::backend().from(kind.lineTable);
    using backend::columns::Batches;
    using backend::columns::Items;
    // The chain's result is dropped, so these calls have to change `query` itself before execute()
    // runs it.
    query
        .select(backend::selectList({ QStringLiteral("*"), backend::embedded(Items::table, { Items::name }),
            backend::embedded(Batches::table, { Batches::batchNo }) }))
        .eq(kind.parentColumn, noteId);
    auto queryTask = query.execute();
    const backend::Records lines = co_await queryTask;
    co_return lines;
}

QCoro::Task<backend::Record> fetchReturnNote(const DocumentKind &kind, QString noteId)
{
    backend::Query query = backend::backend().from(kind.headerTable);
    using backend::columns::Parties;
    query
        .select(backend::selectList(
            { QStringLiteral("*"), backend::embedded(Parties::table, { Parties::id, Parties::partyName }) }))
        .eq(QStringLiteral("id"), noteId);
    auto readTask = query.single();
    const backend::Record note = co_await readTask;
    co_return note;
}

QCoro::Task<StoredReturnRows> fetchStoredReturn(const DocumentKind &kind, QString noteId)
{
    StoredReturnRows stored;
    // The header is read first: when that read throws, the lines are not asked for.
    auto noteTask = fetchReturnNote(kind, noteId);
    stored.note = co_await noteTask;
    auto linesTask = fetchReturnedLines(kind, noteId);
    stored.lines = co_await linesTask;
    co_return stored;
}

} // namespace sorvik::documents
