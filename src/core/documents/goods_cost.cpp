/*
 * Prices the goods of sales documents as units times the purchase price of each line's batch,
 * adding in Exact and rounding once per document. A draft is priced from its own lines with batch
 * prices read in the transaction, a stored document from its line rows with the batch embedded.
 * For a change to a batch, the helpers find the invoices and credit notes naming it, lock them,
 * and later price them again, so finding comes before locking and locking before the batch is
 * touched. Id lists are cut into runs of 500 per filter, and sorted lists keep the lock order
 * across those runs.
 */
#include "core/documents/goods_cost.h"

#include "backend/backend_client.h"
#include "backend/deferred_write.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"

#include <QJsonArray>

#include <algorithm>

namespace sorvik::documents {

using backend::Record;
using backend::Records;
using backend::Transaction;
using backend::columns::Batches;

namespace {

const QString kCostedId = QStringLiteral("id");
// Credit-note lines name these as invoice lines do.
const QString kLineBatch = backend::columns::SaleBillItems::batchId;
const QString kLineQuantity = backend::columns::SaleBillItems::quantity;
const QString kLineFree = backend::columns::SaleBillItems::freeQuantity;
// Ids sent in one filter.
constexpr qsizetype kCostedIdsPerRead = 500;

// Free units cost money too: 10 paid and 2 free at 5.00 cost 60.00 for a kind that carries free
// units. storedCosts must count units the same way, or a document's cost would change when it is
// priced again.
Decimal costedUnits(const DocumentKind &kind, const DocumentLine &line)
{
    return kind.linesCarryFreeQuantity ? line.units() : line.quantity;
}

// Each stored document's cost from its lines, by document id.
QCoro::Task<QHash<QString, Money>> storedCosts(Transaction &tx, const DocumentKind &kind, QStringList ids)
{
    // The free column is selected only for kinds whose line table carries it; the batch's price
    // comes embedded in the same read.
    const QString columns
        = QStringLiteral("%1, %2%3, batches(purchase_price)")
              .arg(kind.parentColumn, kLineQuantity,
                  kind.linesCarryFreeQuantity ? QStringLiteral(", ") + kLineFree : QString());
    // Sums stay unrounded until the document is complete: two lines of 0.4 units at 0.01 make
    // 0.008, which rounds to 0.01, while rounding each line would lose both.
    QHash<QString, Exact> exact;
    for (qsizetype from = 0; from < ids.size(); from += kCostedIdsPerRead) {
        const Records lines
            = co_await tx.from(kind.lineTable)
                  .select(columns)
                  .in(kind.parentColumn, QJsonArray::fromStringList(ids.mid(from, kCostedIdsPerRead)))
                  .execute();
        for (const Record &line : lines) {
            Exact &sum = exact[records::textField(line, kind.parentColumn)];
            const QJsonValue batch = line.value(Batches::table);
            // A line without a batch embeds no object and adds nothing to the cost.
            if (!batch.isObject())
                continue;
            Decimal units = records::decimalField(line, kLineQuantity);
            if (kind.linesCarryFreeQuantity)
                units = units + records::decimalField(line, kLineFree);
            sum = sum + Exact(units) * Exact(records::decimalField(batch.toObject(), Batches::purchasePrice));
        }
    }
    // Goes through the ids asked for, not the lines found, so a document with no lines still gets
    // an entry, of zero.
    QHash<QString, Money> costs;
    for (const QString &id : std::as_const(ids))
        costs.insert(id, roundToPaisa(exact.value(id)));
    co_return costs;
}

// The documents of the kind with a line of the batch: an aggregate (a group
// per document), so the server locks no line.
QCoro::Task<QStringList> kindOfBatch(Transaction &tx, const DocumentKind &kind, QString batchId)
{
    const Records named = co_await tx.from(kind.lineTable)
                              .select(kind.parentColumn + QStringLiteral(", count()"))
                              .eq(kLineBatch, batchId)
                              .execute();
    QStringList ids;
    for (const Record &line : named)
        ids.append(records::textField(line, kind.parentColumn));
    ids.removeDuplicates();
    // lockKind cuts this list into runs, so its order has to be the lock order already.
    ids.sort();
    co_return ids;
}

// Reading the rows inside the transaction is what locks them; the result is dropped. The query
// orders only within one run of 500, so `ids` must come sorted: otherwise the second run could
// lock an id lower than those of the first.
QCoro::Task<void> lockKind(Transaction &tx, const DocumentKind &kind, QStringList ids)
{
    for (qsizetype from = 0; from < ids.size(); from += kCostedIdsPerRead) {
        co_await tx.from(kind.headerTable)
            .select(kCostedId)
            .in(kCostedId, QJsonArray::fromStringList(ids.mid(from, kCostedIdsPerRead)))
            .order(kCostedId) // the one lock order: documents by id
            .execute();
    }
}

// Sorts again after appending, since lockKind relies on the list's order across runs.
void addMissing(QStringList &held, const QStringList &more)
{
    for (const QString &id : more) {
        if (!held.contains(id))
            held.append(id);
    }
    held.sort();
}

// An empty `other` is held by any list.
bool holdsAll(const QStringList &held, const QStringList &other)
{
    return std::all_of(
        other.cbegin(), other.cend(), [&held](const QString &id) { return held.contains(id); });
}

} // namespace

// Draft and map are taken by value so that they live through the suspensions; `tx` and `kind` are
// references and must outlive the task.
QCoro::Task<Money> draftGoodsCost(
    Transaction &tx, const DocumentKind &kind, DocumentDraft draft, QHash<QString, records::Batch> known)
{
    QStringList batchIds;
    QHash<QString, Decimal> prices;
    for (const DocumentLine &line : std::as_const(draft.lines)) {
        if (!line.batchId || line.batchId->isEmpty())
            continue;
        // Three cases: a batch not in `known` is read below, a known one with a price is used as
        // it is, and a known one without a price is not read and costs nothing.
        const auto found = known.constFind(*line.batchId);
        if (found == known.constEnd())
            batchIds.append(*line.batchId);
        else if (found->purchasePrice)
            prices.insert(found->id, *found->purchasePrice);
    }
    batchIds.removeDuplicates();
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    const QString priceColumns = backend::selectList({ Batches::id, Batches::purchasePrice });
    for (qsizetype from = 0; from < batchIds.size(); from += kCostedIdsPerRead) {
        const Records batches
            = co_await tx.from(Batches::table)
                  .select(priceColumns)
                  .in(kCostedId, QJsonArray::fromStringList(batchIds.mid(from, kCostedIdsPerRead)))
                  .execute();
        for (const Record &batch : batches)
            prices.insert(
                records::textField(batch, kCostedId), records::decimalField(batch, Batches::purchasePrice));
    }
    Exact cost;
    for (const DocumentLine &line : std::as_const(draft.lines)) {
        // A line whose batch gave no price adds nothing, the same as a line without a batch.
        const auto price = line.batchId ? prices.constFind(*line.batchId) : prices.constEnd();
        if (price != prices.constEnd())
            cost = cost + Exact(costedUnits(kind, line)) * Exact(*price);
    }
    co_return roundToPaisa(cost);
}

// Computes the costs of all the ids first, then compares them with the header rows and updates
// those that differ. Running it twice on unchanged lines writes nothing the second time.
QCoro::Task<void> keepDocumentCosts(Transaction &tx, const DocumentKind &kind, QStringList ids)
{
    if (ids.isEmpty())
        co_return;
    auto costsTask = storedCosts(tx, kind, ids);
    const QHash<QString, Money> costs = co_await costsTask;
    for (qsizetype from = 0; from < ids.size(); from += kCostedIdsPerRead) {
        const Records stored
            = co_await tx.from(kind.headerTable)
                  .select(QStringLiteral("id, ") + kind.costColumn)
                  .in(kCostedId, QJsonArray::fromStringList(ids.mid(from, kCostedIdsPerRead)))
                  .execute();
        for (const Record &document : stored) {
            const QString id = records::textField(document, kCostedId);
            const Money cost = costs.value(id);
            // A stored cost that is null differs from a zero cost, so such a row is written once
            // with 0.
            if (records::optionalMoneyField(document, kind.costColumn) == cost)
                continue;
            // The update carries the cost column alone and leaves the rest of the header as it is.
            Record change;
            change.insert(kind.costColumn, cost.toStored());
            co_await backend::executeDeferred(tx, tx.from(kind.headerTable).update(change).eq(kCostedId, id));
        }
    }
}

void CostedDocuments::add(const CostedDocuments &more)
{
    addMissing(invoices, more.invoices);
    addMissing(creditNotes, more.creditNotes);
}

bool CostedDocuments::holds(const CostedDocuments &other) const
{
    return holdsAll(invoices, other.invoices) && holdsAll(creditNotes, other.creditNotes);
}

QCoro::Task<CostedDocuments> documentsOfBatch(Transaction &tx, QString batchId)
{
    CostedDocuments found;
    auto invoicesTask = kindOfBatch(tx, invoiceKind(), batchId); // outside co_await: g++ 12
    found.invoices = co_await invoicesTask;
    auto notesTask = kindOfBatch(tx, creditNoteKind(), batchId);
    found.creditNotes = co_await notesTask;
    co_return found;
}

// Invoices before credit notes, each by id: callers that lock both kinds through here take them in
// one order and so do not wait on each other in a circle.
QCoro::Task<void> lockCostedDocuments(Transaction &tx, CostedDocuments documents)
{
    auto invoicesTask = lockKind(tx, invoiceKind(), documents.invoices); // outside co_await: g++ 12
    co_await invoicesTask;
    auto notesTask = lockKind(tx, creditNoteKind(), documents.creditNotes);
    co_await notesTask;
}

QCoro::Task<void> keepCostedDocuments(Transaction &tx, CostedDocuments documents)
{
    auto invoicesTask = keepDocumentCosts(tx, invoiceKind(), documents.invoices); // outside co_await: g++ 12
    co_await invoicesTask;
    auto notesTask = keepDocumentCosts(tx, creditNoteKind(), documents.creditNotes);
    co_await notesTask;
}

} // namespace sorvik::documents
