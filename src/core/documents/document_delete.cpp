/*
 * Deletes a stored document in one transaction and undoes what it moved: stock, received batches,
 * purchase prices and the party's balance. deleteDocument checks the permission and the session's
 * company, then hands deleteOnce to the conflict retry, which may run it again from the start.
 * What is reversed comes from the stored rows, so the caller's copy supplies only the id. A
 * document already gone or a batch in use leaves as DeleteRefused, whose reason deleteFailureText
 * uses to choose the wording.
 */
#include "core/documents/document_delete.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/conflict_retry.h"
#include "backend/schema/company_columns.h"
#include "core/company_scope.h"
#include "core/documents/document_removal.h"
#include "core/documents/received_goods.h"
#include "core/documents/stored_document.h"
#include "core/error_text.h"
#include "core/party_postings.h"
#include "core/permission_check.h"
#include "core/records/record_fields.h"

namespace sorvik::documents {

namespace {

// The transaction rolls back in its destructor when a step throws. A
// document of another company than `companyId` is one that is gone.
QCoro::Task<void> deleteOnce(
    const DocumentKind *kind, backend::Record document, DeleteScope scope, QString companyId)
{
    const QString id = records::textOf(document.value(QStringLiteral("id")));
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    // The one lock order of every writer (document_save.cpp): the document,
    // then its party, then the items and batches by id, and only then the
    // rows whose removal moves the kept totals.
    const std::optional<backend::Record> header = co_await tx->from(kind->headerTable)
                                                      .select(storedHeaderColumns())
                                                      .eq(QStringLiteral("id"), id)
                                                      .eq(backend::columns::CompanyRows::companyId, companyId)
                                                      .maybeSingle();
    if (!header)
        throw DeleteRefused(DeleteRefused::Reason::Gone, kind->deleteRefused);
    const StoredHeader stored = StoredHeader::fromRecord(*header);
    // The result is not used: the read takes the party's place in the lock order, ahead of the
    // items and batches.
    if (!stored.partyId.isEmpty())
        co_await postings::readPartyBalance(*tx, companyId, stored.partyId);

    // The lines have to be read before they are removed below, because the stock moves and the
    // item and batch ids all come from them.
    const backend::Records lines = co_await tx->from(kind->lineTable)
                                       .select(storedLineColumns(*kind))
                                       .eq(kind->parentColumn, id)
                                       .execute();
    stock::StockMoves moves;
    for (const backend::Record &line : lines)
        moves.append(movedBy(*kind, line));
    auto movesTask = stock::applyStockMoves(*tx, stock::reversed(moves)); // outside co_await: g++ 12
    const QStringList emptied = co_await movesTask;

    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    auto removeTask = removeDocumentWithLines(*tx, *kind, id);
    co_await removeTask;
    // This waits until the document's lines are gone, since until then they would still name these
    // batches.
    co_await stock::removeUnnamedBatches(*tx, emptied);
    QStringList items;
    for (const stock::StockMove &move : moves)
        items.append(move.itemId);
    if (kind->linesReceiveGoods) {
        QStringList made;
        for (const stock::StockMove &move : moves)
            made.append(move.batchId);
        try {
            auto removeBatchesTask = removeOwnedBatches(*tx, made, items);
            co_await removeBatchesTask;
        } catch (const backend::BackendError &error) {
            // 23503 is PostgreSQL's foreign key violation, here a row elsewhere that still refers
            // to one of the batches. Other codes go on unchanged, so that the conflict retry can
            // still recognise its own.
            if (error.code() != QLatin1String("23503"))
                throw;
            throw DeleteRefused(DeleteRefused::Reason::BatchInUse, batchInUseMessage(), error.code(),
                error.details(), error.hint());
        }
        auto pricesTask = restorePurchasePrices(*tx, items);
        co_await pricesTask;
    }

    // The kind's sign is applied as for a save and then negated: a total of 500 posts -500 for a
    // Plus kind and 500 for a Minus kind. With no party or a zero total nothing is posted.
    const Money posted = applied(kind->balance, stored.total);
    if (!stored.partyId.isEmpty() && !posted.isZero())
        co_await postings::postToParty(*tx, companyId, stored.partyId, -posted);

    // This comes after the lines and batches are removed, because an item they still name does not
    // count as unused.
    if (scope.removeItemsLeftUnused) {
        auto removeItemsTask = removeItemsLeftUnused(*tx, items);
        co_await removeItemsTask;
    }

    co_await tx->commit();
}

} // namespace

QString batchInUseMessage()
{
    return QStringLiteral("This bill's stock is already used on another bill or note. Delete those first.");
}

DeleteRefused::DeleteRefused(Reason reason, QString message, QString code, QString details, QString hint)
    : backend::BackendError(std::move(message), std::move(code), std::move(details), std::move(hint))
    , m_reason(reason)
{
}

std::optional<DeleteRefused::Reason> deleteRefusalOf(const std::exception &error)
{
    if (const auto *refused = dynamic_cast<const DeleteRefused *>(&error))
        return refused->reason();
    return std::nullopt;
}

QString deleteFailureText(const std::exception &error)
{
    const auto refusal = deleteRefusalOf(error);
    if (!refusal)
        return errorText(error);
    // The cast holds because a reason was found above, so the error is a DeleteRefused and with it
    // a BackendError.
    const QString message = static_cast<const backend::BackendError &>(error).message();
    return *refusal == DeleteRefused::Reason::Gone ? QStringLiteral("Exception: ") + message : message;
}

QCoro::Task<void> deleteDocument(
    Session session, const DocumentKind &kind, backend::Record document, DeleteScope scope)
{
    requireAccess(session, kind.permissionArea, QStringLiteral("delete"),
        noPermissionTo(QStringLiteral("delete ") + kind.permissionArea));
    const QString company = sessionCompany(session);
    const DocumentKind *of = &kind;
    // The lambda is not a coroutine itself: deleteOnce takes its parameters by value into its own
    // frame, so a running attempt does not lean on the captures, and each retry starts from the
    // same values.
    const std::function<QCoro::Task<void>()> attempt
        = [of, document, scope, company] { return deleteOnce(of, document, scope, company); };
    co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::documents
