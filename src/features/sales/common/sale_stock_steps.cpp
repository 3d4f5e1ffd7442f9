/*
 * Removes a document and its lines in the caller's transaction and returns what was removed.
 */
#include "features/sales/common/sale_stock_steps.h"

#include "backend/backend_error.h"

namespace sorvik::sales {

QCoro::Task<RemovedDocument> removeDocumentWithLines(backend::Transaction &tx, QString documentTable,
    QString lineTable, QString parentColumn, QString lineColumns, QString documentId, QString refusal)
{
    RemovedDocument removed;
    backend::Query readLines = tx.from(lineTable);
    // Read before the delete, since afterwards the line values could no longer be fetched.
    readLines.select(lineColumns).eq(parentColumn, documentId);
    auto readLinesTask = readLines.execute();
    removed.lines = co_await readLinesTask;

    backend::Query removeLines = tx.from(lineTable);
    removeLines.remove().eq(parentColumn, documentId);
    auto removeLinesTask = removeLines.execute();
    co_await removeLinesTask;

    backend::Query removeDocument = tx.from(documentTable);
    // The select() makes the delete return the removed row, which also shows whether there was
    // one.
    removeDocument.remove().eq(QStringLiteral("id"), documentId).select();
    auto removeDocumentTask = removeDocument.execute();
    const backend::Records deleted = co_await removeDocumentTask;
    // The lines are already deleted here, so this exception must reach the transaction's owner.
    if (deleted.isEmpty())
        throw backend::BackendError(refusal);
    removed.stored = deleted.first();
    co_return removed;
}

} // namespace sorvik::sales
