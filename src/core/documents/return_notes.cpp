#include "core/documents/return_notes.h"

#include "backend/backend_client.h"

namespace sorvik::documents {

QCoro::Task<backend::Records> fetchReturnedLines(const DocumentKind &kind, QString noteId)
{
    backend::Query query = backend::backend().from(kind.lineTable);
    query.select(QStringLiteral("*, items(name), batches(batch_no)")).eq(kind.parentColumn, noteId);
    auto queryTask = query.execute();
    const backend::Records lines = co_await queryTask;
    co_return lines;
}

QCoro::Task<backend::Record> fetchReturnNote(const DocumentKind &kind, QString noteId)
{
    backend::Query query = backend::backend().from(kind.headerTable);
    query.select(QStringLiteral("*, parties(id, party_name)")).eq(QStringLiteral("id"), noteId);
    auto readTask = query.single();
    const backend::Record note = co_await readTask;
    co_return note;
}

QCoro::Task<StoredReturnRows> fetchStoredReturn(const DocumentKind &kind, QString noteId)
{
    StoredReturnRows stored;
    auto noteTask = fetchReturnNote(kind, noteId);
    stored.note = co_await noteTask;
    auto linesTask = fetchReturnedLines(kind, noteId);
    stored.lines = co_await linesTask;
    co_return stored;
}

} // namespace sorvik::documents
