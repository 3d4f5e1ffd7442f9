/*
 * Deletes a document in three awaited steps on the caller's transaction, lines before header, and
 * hands back the rows as they were stored.
 */
#include "core/documents/document_removal.h"

#include "backend/backend_error.h"
#include "core/documents/document_delete.h"
#include "core/documents/stored_document.h"

namespace sorvik::documents {

QCoro::Task<RemovedDocument> removeDocumentWithLines(
    backend::Transaction &tx, const DocumentKind &kind, QString documentId)
{
    RemovedDocument removed;
    // Read before the delete below, because afterwards the line rows could no longer be returned.
    backend::Query readLines = tx.from(kind.lineTable);
    readLines.select(storedLineColumns(kind)).eq(kind.parentColumn, documentId);
    auto readLinesTask = readLines.execute();
    removed.lines = co_await readLinesTask;

    backend::Query removeLines = tx.from(kind.lineTable);
    removeLines.remove().eq(kind.parentColumn, documentId);
    auto removeLinesTask = removeLines.execute();
    co_await removeLinesTask;

    backend::Query removeDocument = tx.from(kind.headerTable);
    // The trailing select() makes the delete return the row it removed, so an empty result means
    // no header had this id.
    removeDocument.remove().eq(QStringLiteral("id"), documentId).select();
    auto removeDocumentTask = removeDocument.execute();
    const backend::Records deleted = co_await removeDocumentTask;
    if (deleted.isEmpty())
        throw DeleteRefused(DeleteRefused::Reason::Gone, kind.deleteRefused);
    removed.stored = deleted.first();
    co_return removed;
}

} // namespace sorvik::documents
