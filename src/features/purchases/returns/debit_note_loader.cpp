#include "features/purchases/returns/debit_note_loader.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/purchase_return_columns.h"

#include "backend/backend_client.h"
#include "core/records/purchase_return.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

QCoro::Task<DebitNoteDraft> loadDebitNoteForEdit(QString returnId)
{
    auto headerTask = backend::backend()
                          .from(backend::columns::PurchaseReturns::table)
                          .select(QStringLiteral("*, parties(id, party_name)"))
                          .eq(QStringLiteral("id"), returnId)
                          .single();
    const backend::Record header = co_await headerTask;
    auto linesTask = backend::backend()
                         .from(backend::columns::PurchaseReturnItems::table)
                         .select(QStringLiteral("*, items(name), batches(batch_no)"))
                         .eq(backend::columns::PurchaseReturnItems::returnId, returnId)
                         .execute();
    const backend::Records lines = co_await linesTask;

    const records::PurchaseReturn note = records::PurchaseReturn::fromRecord(header);
    DebitNoteDraft draft;
    draft.returnId = returnId;
    draft.companyId = note.companyId.value_or(QString());
    draft.returnNumber = note.returnNumber;
    const QJsonObject party = header.value(backend::columns::Parties::table).toObject();
    if (!party.isEmpty())
        draft.supplier = DebitNoteSupplier { records::textOf(party.value(QStringLiteral("id"))),
            records::textOf(party.value(backend::columns::Parties::partyName)) };
    const QDateTime date = QDateTime::fromString(note.returnDate, Qt::ISODateWithMs);
    draft.returnDate = date.isValid() ? date : QDateTime::currentDateTime();
    draft.discount = note.discountAmount;
    draft.billGstPercent = note.taxPercentage;
    draft.notes = note.notes;
    for (const backend::Record &row : lines) {
        const records::PurchaseReturnItem stored = records::PurchaseReturnItem::fromRecord(row);
        DebitNoteLine line;
        line.itemId = stored.itemId.value_or(QString());
        line.itemName
            = records::embeddedText(row, backend::columns::Items::table, backend::columns::Items::name);
        if (line.itemName.isEmpty())
            line.itemName = QStringLiteral("-");
        line.batchId = stored.batchId;
        line.batchNo = records::embeddedText(
            row, backend::columns::Batches::table, backend::columns::Batches::batchNo);
        if (line.batchNo.isEmpty())
            line.batchNo = QStringLiteral("-");
        line.quantity = stored.quantity;
        line.purchasePrice = stored.purchasePrice;
        line.gstRate = stored.taxRate;
        line.totalPrice
            = stored.totalAmount.value_or(documents::lineTotal(stored.quantity, stored.purchasePrice));
        draft.lines.append(line);
    }
    co_return draft;
}

QCoro::Task<backend::Records> fetchReturnableBatches(QString itemId)
{
    auto readTask = backend::backend()
                        .from(backend::columns::Batches::table)
                        .select(QStringLiteral("*"))
                        .eq(backend::columns::Batches::itemId, itemId)
                        .gt(backend::columns::Batches::batchStock, 0)
                        .order(backend::columns::Batches::createdAt, false)
                        .execute();
    co_return co_await readTask;
}

} // namespace sorvik::purchases
