#include "core/documents/document_delete.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/documents/document_removal.h"
#include "core/documents/received_goods.h"
#include "core/documents/stored_document.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"

namespace sorvik::documents {

namespace {

// The transaction rolls back in its destructor when a step throws.
QCoro::Task<void> deleteOnce(const DocumentKind *kind, backend::Record document)
{
    const QString id = records::textOf(document.value(QStringLiteral("id")));
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    auto removeTask = removeDocumentWithLines(*tx, *kind, id);
    const RemovedDocument removed = co_await removeTask;
    const StoredHeader stored = StoredHeader::fromRecord(removed.stored);

    // The one lock order of every writer (document_save.cpp): the document,
    // then its party, then the items and batches by id.
    if (!stored.partyId.isEmpty())
        co_await postings::readPartyBalance(*tx, stored.partyId);

    stock::StockMoves moves;
    for (const backend::Record &line : removed.lines)
        moves.append(movedBy(*kind, line));
    co_await stock::applyStockMoves(*tx, stock::reversed(moves));
    if (kind->linesReceiveGoods) {
        QStringList made;
        for (const stock::StockMove &move : moves)
            made.append(move.batchId);
        co_await releaseOwnedBatches(*tx, made);
    }

    const Money posted = applied(kind->balance, stored.total);
    if (!stored.partyId.isEmpty() && !posted.isZero())
        co_await postings::postToParty(*tx, stored.partyId, -posted);

    co_await tx->commit();
}

} // namespace

QCoro::Task<void> deleteDocument(const DocumentKind &kind, backend::Record document)
{
    const DocumentKind *of = &kind;
    const std::function<QCoro::Task<void>()> attempt = [of, document] { return deleteOnce(of, document); };
    co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::documents
