#include "features/purchases/returns/debit_note_loader.h"

#include "backend/backend_client.h"
#include "core/records/purchase_return.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

QCoro::Task<DebitNoteDraft> loadDebitNoteForEdit(QString returnId)
{
    auto headerTask = backend::backend()
                          .from(QStringLiteral("purchase_returns"))
                          .select(QStringLiteral("*, parties(id, party_name)"))
                          .eq(QStringLiteral("id"), returnId)
                          .single();
    const backend::Record header = co_await headerTask;
    auto linesTask = backend::backend()
                         .from(QStringLiteral("purchase_return_items"))
                         .select(QStringLiteral("*, items(name), batches(batch_no)"))
                         .eq(QStringLiteral("return_id"), returnId)
                         .execute();
    const backend::Records lines = co_await linesTask;

    const records::PurchaseReturn note = records::PurchaseReturn::fromRecord(header);
    DebitNoteDraft draft;
    draft.returnId = returnId;
    draft.companyId = note.companyId.value_or(QString());
    draft.returnNumber = note.returnNumber;
    const QJsonObject party = header.value(QStringLiteral("parties")).toObject();
    if (!party.isEmpty())
        draft.supplier = DebitNoteSupplier { records::textOf(party.value(QStringLiteral("id"))),
            records::textOf(party.value(QStringLiteral("party_name"))) };
    const QDateTime date = QDateTime::fromString(note.returnDate, Qt::ISODateWithMs);
    draft.returnDate = date.isValid() ? date : QDateTime::currentDateTime();
    draft.discount = note.discountAmount;
    draft.billGstPercent = note.taxPercentage;
    draft.notes = note.notes;
    for (const backend::Record &row : lines) {
        const records::PurchaseReturnItem stored = records::PurchaseReturnItem::fromRecord(row);
        DebitNoteLine line;
        line.itemId = stored.itemId.value_or(QString());
        line.itemName = records::embeddedText(row, QStringLiteral("items"), QStringLiteral("name"));
        if (line.itemName.isEmpty())
            line.itemName = QStringLiteral("-");
        line.batchId = stored.batchId;
        line.batchNo = records::embeddedText(row, QStringLiteral("batches"), QStringLiteral("batch_no"));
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
                        .from(QStringLiteral("batches"))
                        .select(QStringLiteral("*"))
                        .eq(QStringLiteral("item_id"), itemId)
                        .gt(QStringLiteral("batch_stock"), 0)
                        .order(QStringLiteral("created_at"), false)
                        .execute();
    co_return co_await readTask;
}

} // namespace sorvik::purchases
