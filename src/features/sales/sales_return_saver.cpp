/*
 * Saves a credit note, new or edited, together with its lines, stock and customer balance in one
 * transaction. A new note is inserted; an edited one first has its stored effects taken back and
 * its old lines removed, and then its header is updated. From there both paths are the same:
 * insert the draft's lines, add their stock, lower the balance and commit. Failed header or line
 * writes throw and end the save, while errors in the stock and balance steps that follow are
 * logged and the commit still goes ahead.
 */
#include "features/sales/sales_return_saver.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "features/sales/sales_list_errors.h"
#include "features/sales/sales_list_stock_steps.h"
#include "features/sales/sales_list_values.h"

namespace sorvik::sales {

namespace {

// Holds the columns that an insert and an update share. company_id is left out, so an edit doesn't
// touch it; save() adds it for a new note.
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
        { QStringLiteral("tax_percentage"), draft.billGstPercent },
        { QStringLiteral("discount_amount"), totals.discount.toStored() },
        { QStringLiteral("notes"), draft.notes.trimmed() },
    };
}

// A line's own GST before the discount, to the paisa.
Money lineTax(const SalesReturnLine &line)
{
    // The product stays exact until the single rounding at the end: 99.99 at 5% is 4.9995 and
    // becomes 5.00. As the discount is not applied here, the lines' taxes need not add up to the
    // note's tax_amount.
    return roundToPaisa(Exact(line.totalPrice) * Exact(Decimal::fromStored(line.gstRate)) / Exact::whole(100));
}

// The note id must be known first, so a new note's header has to be inserted before its rows are
// built. A line without a batch stores null in batch_id.
backend::Records lineRows(const QList<SalesReturnLine> &lines, const QString &noteId)
{
    backend::Records rows;
    for (const SalesReturnLine &line : lines) {
        rows.append({
            { QStringLiteral("return_id"), noteId },
            { QStringLiteral("item_id"), line.itemId },
            { QStringLiteral("batch_id"), line.batchId ? QJsonValue(*line.batchId) : QJsonValue() },
            { QStringLiteral("quantity"), line.quantity },
            { QStringLiteral("sale_price"), line.salePrice },
            { QStringLiteral("tax_rate"), line.gstRate },
            { QStringLiteral("tax_amount"), lineTax(line).toStored() },
            { QStringLiteral("total_amount"), line.totalPrice.toStored() },
        });
    }
    return rows;
}

// Takes the stored note's effects back out: its quantities leave their
// batches (never below 0) and its total goes back onto its customer.
QCoro::Task<void> undoStoredNote(backend::Transaction *tx, QString noteId, QString companyId)
{
    // Works from the stored rows and not from the draft, because the edit may have changed the
    // customer, the quantities or the total.
    backend::Query readNote = tx->from(QStringLiteral("sales_returns"));
    readNote.select(QStringLiteral("party_id, total_amount")).eq(QStringLiteral("id"), noteId);
    auto readNoteTask = readNote.maybeSingle();
    const std::optional<backend::Record> stored = co_await readNoteTask;

    backend::Query readLines = tx->from(QStringLiteral("sales_return_items"));
    readLines.select(QStringLiteral("item_id, batch_id, quantity")).eq(QStringLiteral("return_id"), noteId);
    auto readLinesTask = readLines.execute();
    const backend::Records lines = co_await readLinesTask;

    for (const backend::Record &line : lines) {
        // The try block covers one line, so a failure there doesn't keep the other lines from
        // being undone.
        try {
            const QString batchId = textOf(line.value(QStringLiteral("batch_id")));
            const QString itemId = textOf(line.value(QStringLiteral("item_id")));
            if (!batchId.isEmpty()) {
                // If the line had returned 5 and the batch now holds only 2, the batch ends at 0,
                // not at -3.
                auto addToBatchStockTask = addToBatchStock(
                    tx, batchId, -numberOf(line.value(QStringLiteral("quantity"))), StockBound::Clamp);
                co_await addToBatchStockTask;
            }
            // Comes after the batch change, because the item's stock is summed from its batches.
            if (!itemId.isEmpty()) {
                auto recomputeItemStockTask = recomputeItemStock(tx, itemId, companyId);
                co_await recomputeItemStockTask;
            }
        } catch (const std::exception &) {
            // The undo goes on without this line, as before.
        }
    }

    if (stored) {
        const QString partyId = textOf(stored->value(QStringLiteral("party_id")));
        if (!partyId.isEmpty()) {
            try {
                // The saved note had lowered the balance by this total, so adding it cancels that
                // out before the new total is taken off.
                auto addToPartyBalanceTask
                    = addToPartyBalance(tx, partyId, numberOf(stored->value(QStringLiteral("total_amount"))));
                co_await addToPartyBalanceTask;
            } catch (const std::exception &) {
            }
        }
    }
}

} // namespace

QCoro::Task<QString> SalesReturnSaver::save(SalesReturnDraft draft, QString companyId)
{
    // A draft without a customer gives an empty id and isn't stopped here; salesReturnProblem() is
    // the check that reports it.
    const QString customerId = textOf(draft.customer.value_or(QJsonObject()).value(QStringLiteral("id")));
    const SalesReturnTotals totals = draft.totals();
    backend::Record columns = noteColumns(draft, customerId);

    auto beginTask = backend::backend().begin();
    auto tx = co_await beginTask;
    QString noteId;
    // The presence of returnId decides between a new note and an edit.
    if (!draft.returnId) {
        columns.insert(QStringLiteral("company_id"), companyId);
        backend::Query insert = tx->from(QStringLiteral("sales_returns"));
        // select() with single() returns the stored row, which supplies the id that the lines
        // need.
        insert.insert(columns).select();
        auto insertTask = insert.single();
        const backend::Record inserted = co_await insertTask;
        noteId = textOf(inserted.value(QStringLiteral("id")));
    } else {
        noteId = *draft.returnId;
        // Must run before the lines are removed and the header is overwritten, since it reads the
        // old quantities, customer and total from those rows.
        auto undoStoredNoteTask = undoStoredNote(tx.get(), noteId, companyId);
        co_await undoStoredNoteTask;

        backend::Query removeLines = tx->from(QStringLiteral("sales_return_items"));
        removeLines.remove().eq(QStringLiteral("return_id"), noteId);
        auto removeLinesTask = removeLines.execute();
        co_await removeLinesTask;

        backend::Query update = tx->from(QStringLiteral("sales_returns"));
        // Asking for the id back shows whether a row was updated. An empty result means the note
        // is gone, and the throw below leaves before the commit, so the undo above isn't kept
        // either.
        update.update(columns).eq(QStringLiteral("id"), noteId).select(QStringLiteral("id"));
        auto updateTask = update.execute();
        const backend::Records updated = co_await updateTask;
        if (updated.isEmpty())
            throw backend::BackendError(
                QStringLiteral("Could not update credit note. It may have been deleted."));
    }

    const backend::Records rows = lineRows(draft.lines, noteId);
    backend::Query insertLines = tx->from(QStringLiteral("sales_return_items"));
    insertLines.insert(rows).select(QStringLiteral("id"));
    auto insertLinesTask = insertLines.execute();
    const backend::Records insertedLines = co_await insertLinesTask;
    // Each row sent must come back with an id; a smaller count ends the save before stock or
    // balance is changed for the new lines.
    if (insertedLines.size() != rows.size())
        throw backend::BackendError(QStringLiteral("Could not save the credit note's items."));

    for (const SalesReturnLine &line : draft.lines) {
        if (line.batchId && !line.batchId->isEmpty()) {
            try {
                // Adds the full quantity without the 0..999999 limits that the undo applies.
                auto addToBatchStockTask
                    = addToBatchStock(tx.get(), *line.batchId, line.quantity, StockBound::None);
                co_await addToBatchStockTask;
            } catch (const std::exception &error) {
                logError(QStringLiteral("Batch stock error: "), errorTextOf(error));
            }
        }
        // Runs for lines without a batch too. Two lines of the same item repeat the sum, which
        // does no harm because it is computed afresh and not added up.
        try {
            auto recomputeItemStockTask = recomputeItemStock(tx.get(), line.itemId, companyId);
            co_await recomputeItemStockTask;
        } catch (const std::exception &error) {
            logError(QStringLiteral("Item stock error: "), errorTextOf(error));
        }
    }

    try {
        // A credit lowers what the customer owes. Editing a note from 500 to 300 adds 500 in the
        // undo and takes 300 off here, so the balance rises by 200.
        auto addToPartyBalanceTask = addToPartyBalance(tx.get(), customerId, -totals.grandTotal.toStored());
        co_await addToPartyBalanceTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Party balance error: "), errorTextOf(error));
    }

    // The changes above become permanent together here, and the id is returned only after the
    // commit succeeds.
    auto txCommitTask = tx->commit();
    co_await txCommitTask;
    co_return noteId;
}

} // namespace sorvik::sales
