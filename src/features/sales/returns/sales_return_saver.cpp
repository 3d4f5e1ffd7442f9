#include "features/sales/returns/sales_return_saver.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/backend_error.h"
#include "core/number_format.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"
#include "core/stock_movements.h"
#include "features/sales/returns/sales_return_deleter.h"

namespace sorvik::sales {

namespace {

backend::Record noteColumns(const SalesReturnDraft &draft, const QString &customerId)
{
    const SalesReturnTotals totals = draft.totals();
    return {
        { QStringLiteral("return_number"), draft.returnNumber.trimmed() },
        { QStringLiteral("party_id"), customerId },
        { QStringLiteral("return_date"), fmt::localIsoMs(draft.returnDate) },
        { QStringLiteral("total_amount"), totals.grandTotal.toStored() },
        { QStringLiteral("sub_total"), totals.subtotal.toStored() },
        { QStringLiteral("tax_amount"), totals.totalCalculatedTax.toStored() },
        { QStringLiteral("tax_percentage"), draft.billGstPercent.toStored() },
        { QStringLiteral("discount_amount"), totals.discount.toStored() },
        { QStringLiteral("notes"), draft.notes.trimmed() },
    };
}

backend::Records lineRows(const QList<SalesReturnLine> &lines, const QString &noteId)
{
    backend::Records rows;
    for (const SalesReturnLine &line : lines) {
        rows.append({
            { QStringLiteral("return_id"), noteId },
            { QStringLiteral("item_id"), line.itemId },
            { QStringLiteral("batch_id"), line.batchId ? QJsonValue(*line.batchId) : QJsonValue() },
            { QStringLiteral("quantity"), line.quantity.toStored() },
            { QStringLiteral("sale_price"), line.salePrice.toStored() },
            { QStringLiteral("tax_rate"), line.gstRate.toStored() },
            { QStringLiteral("tax_amount"), lineTax(TaxedAmount{line.totalPrice, line.gstRate}).toStored() },
            { QStringLiteral("total_amount"), line.totalPrice.toStored() },
        });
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
    moves.append(stock::reversed(returnedStock(lines)));

    const QString partyId = records::textField(*stored, QStringLiteral("party_id"));
    const Money total = records::moneyField(*stored, QStringLiteral("total_amount"));
    if (!partyId.isEmpty() && !total.isZero())
        co_await postings::postToParty(tx, partyId, total);
}

QCoro::Task<QString> saveOnce(SalesReturnDraft draft, QString companyId)
{
    const QString customerId = records::textOf(draft.customer.value_or(QJsonObject()).value(QStringLiteral("id")));
    const SalesReturnTotals totals = draft.totals();
    backend::Record columns = noteColumns(draft, customerId);

    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    stock::StockMoves moves;
    QString noteId;
    if (!draft.returnId) {
        columns.insert(QStringLiteral("company_id"), companyId);
        const backend::Record inserted
            = co_await tx->from(QStringLiteral("sales_returns")).insert(columns).select().single();
        noteId = records::textOf(inserted.value(QStringLiteral("id")));
    } else {
        noteId = *draft.returnId;
        co_await undoStoredNote(*tx, noteId, moves);

        co_await tx->from(QStringLiteral("sales_return_items")).remove().eq(QStringLiteral("return_id"), noteId).execute();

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

    const Money total = totals.grandTotal;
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
