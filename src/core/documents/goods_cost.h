#pragma once

#include "core/documents/document_kind.h"
#include "core/records/batch.h"

#include <QHash>

#include <QCoro/QCoroTask>

namespace sorvik::backend {
class Transaction;
}

// What the goods of a sales document cost: Σ (units) × the purchase price
// of the batch each line names, rounded once per document, as its profit
// row shows it. A line without a batch costs nothing. The cost is kept on
// the document's row (`DocumentKind::costColumn`): the one save writes it,
// and the batch owner prices again every document of a batch whose price
// it changes, in the same transaction.
namespace sorvik::documents {

// The draft's cost at the prices its batches hold inside `tx`. `known`:
// batches the caller read (and so locked) in `tx`, by id, which need no read.
QCoro::Task<Money> draftGoodsCost(backend::Transaction &tx, const DocumentKind &kind, DocumentDraft draft,
    QHash<QString, records::Batch> known = {});

// Prices these documents of the kind again from their stored lines; writes
// only the costs that changed.
QCoro::Task<void> keepDocumentCosts(backend::Transaction &tx, const DocumentKind &kind, QStringList ids);

// The documents of each costed kind (invoices, credit notes) with a line of
// one batch, by id.
struct CostedDocuments
{
    QStringList invoices;
    QStringList creditNotes;

    // Takes in the ids of `more` not held yet.
    void add(const CostedDocuments &more);
    // Whether every id of `other` is held here.
    bool holds(const CostedDocuments &other) const;
};

// Every document of a costed kind with a line of the batch, found without
// locking a row: documents come before batches in the one lock order, so
// the batch owner locks them (lockCostedDocuments) before the batch.
QCoro::Task<CostedDocuments> documentsOfBatch(backend::Transaction &tx, QString batchId);

// Locks the documents inside `tx`, each kind by id.
QCoro::Task<void> lockCostedDocuments(backend::Transaction &tx, CostedDocuments documents);

// Prices the documents again from their stored lines; writes only the costs
// that changed.
QCoro::Task<void> keepCostedDocuments(backend::Transaction &tx, CostedDocuments documents);

} // namespace sorvik::documents
