#include "features/sales/returns/sales_return_saver.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/backend_error.h"
#include "core/number_format.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"
#include "core/stock_movements.h"
#include "features/sales/returns/sales_return_deleter.h"

namespace sorvik::sales {

namespace {

records::SalesReturn noteRecord(const SalesReturnDraft &draft, const QString &customerId)
{
    const SalesReturnTotals totals = draft.totals();
    records::SalesReturn note;
    note.returnNumber = draft.returnNumber.trimmed();
    if (!customerId.isEmpty())
        note.partyId = customerId;
    note.returnDate = fmt::localIsoMs(draft.returnDate);
    note.totalAmount = totals.grandTotal;
    note.subTotal = totals.subtotal;
    note.taxAmount = totals.totalCalculatedTax;
    note.taxPercentage = draft.billGstPercent;
    note.discountAmount = totals.discount;
    note.notes = draft.notes.trimmed();
    return note;
}

backend::Records lineRows(const QList<SalesReturnLine> &lines, const QString &noteId)
{
    backend::Records rows;
    for (const SalesReturnLine &line : lines) {
        records::SalesReturnItem item;
        item.returnId = noteId;
        item.itemId = line.itemId;
        item.batchId = line.batchId;
        item.quantity = line.quantity;
        item.salePrice = line.salePrice;
        item.taxRate = line.gstRate;
        item.taxAmount = lineTax(TaxedAmount{line.totalPrice, line.gstRate});
        item.totalAmount = line.totalPrice;
        rows.append(item.toRecord());
    }
    return rows;
}

// Takes the stored note's effects back out: its quantities leave stock again
// (added to `moves`) and its total goes back onto its customer.
QCoro::Task<void> undoStoredNote(backend::Transaction &tx, QString noteId, stock::StockMoves &moves)
{
    const std::optional<backend::Record> stored = co_await tx.from(QStringLiteral("sales_returns"))
                                                      .select(QStringLiteral("party_id, total_amount"))
                                                      .eq(QStringLiteral("id"), noteId)
                                                      .maybeSingle();
    if (!stored)
        throw backend::BackendError(QStringLiteral("Could not update credit note. It may have been deleted."));

    const backend::Records lines = co_await tx.from(QStringLiteral("sales_return_items"))
                                       .select(QStringLiteral("item_id, batch_id, quantity"))
                                       .eq(QStringLiteral("return_id"), noteId)
                                       .execute();
    records::SalesReturnItems items;
    for (const backend::Record &line : lines)
        items.append(records::SalesReturnItem::fromRecord(line));
    moves.append(stock::reversed(returnedStock(items)));

    const records::SalesReturn old = records::SalesReturn::fromRecord(*stored);
    const QString partyId = old.partyId.value_or(QString());
    if (!partyId.isEmpty() && !old.totalAmount.isZero())
        co_await postings::postToParty(tx, partyId, old.totalAmount);
}

QCoro::Task<QString> saveOnce(SalesReturnDraft draft, QString companyId)
{
    const QString customerId = records::textOf(draft.customer.value_or(QJsonObject()).value(QStringLiteral("id")));
    records::SalesReturn note = noteRecord(draft, customerId);

    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    stock::StockMoves moves;
    QString noteId;
    if (!draft.returnId) {
        note.companyId = companyId;
        const backend::Record columns = note.toRecord();
        const backend::Record inserted
            = co_await tx->from(QStringLiteral("sales_returns")).insert(columns).select().single();
        noteId = records::SalesReturn::fromRecord(inserted).id;
    } else {
        noteId = *draft.returnId;
        co_await undoStoredNote(*tx, noteId, moves);

        co_await tx->from(QStringLiteral("sales_return_items")).remove().eq(QStringLiteral("return_id"), noteId).execute();

        const backend::Record columns = note.toRecord();
        const backend::Records updated = co_await tx->from(QStringLiteral("sales_returns"))
                                             .update(columns)
                                             .eq(QStringLiteral("id"), noteId)
                                             .select(QStringLiteral("id"))
                                             .execute();
        if (updated.isEmpty())
            throw backend::BackendError(
                QStringLiteral("Could not update credit note. It may have been deleted."));
    }

    const backend::Records rows = lineRows(draft.lines, noteId);
    const backend::Records insertedLines
        = co_await tx->from(QStringLiteral("sales_return_items")).insert(rows).select(QStringLiteral("id")).execute();
    if (insertedLines.size() != rows.size())
        throw backend::BackendError(QStringLiteral("Could not save the credit note's items."));

    for (const SalesReturnLine &line : draft.lines)
        moves.append(stock::StockMove{line.itemId, line.batchId.value_or(QString()), line.quantity});
    co_await stock::applyStockMoves(*tx, moves);

    const Money total = note.totalAmount;
    if (!customerId.isEmpty() && !total.isZero())
        co_await postings::postToParty(*tx, customerId, -total);

    co_await tx->commit();
    co_return noteId;
}

} // namespace

// Runs again whole when another machine's save wins a conflict.
QCoro::Task<QString> SalesReturnSaver::save(SalesReturnDraft draft, QString companyId)
{
    const std::function<QCoro::Task<QString>()> attempt = [draft, companyId] { return saveOnce(draft, companyId); };
    co_return co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::sales
