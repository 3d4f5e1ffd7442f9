#pragma once

#include "core/documents/document_kind.h"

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

// The draft's cost at the prices its batches hold inside `tx`.
QCoro::Task<Money> draftGoodsCost(backend::Transaction &tx, const DocumentKind &kind, DocumentDraft draft);

// Prices these documents of the kind again from their stored lines; writes
// only the costs that changed.
QCoro::Task<void> keepDocumentCosts(backend::Transaction &tx, const DocumentKind &kind, QStringList ids);

// Prices again, from their stored lines, every document of a costed kind
// (invoices, credit notes) with a line of the batch; writes only the costs
// that changed.
QCoro::Task<void> repriceDocumentsOfBatch(backend::Transaction &tx, QString batchId);

} // namespace sorvik::documents
