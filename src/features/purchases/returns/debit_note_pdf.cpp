#include "features/purchases/returns/debit_note_pdf.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/purchase_return_columns.h"

#include "backend/backend_client.h"
#include "core/records/purchase_return.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

namespace {

const QString kDebitNote = QStringLiteral("DEBIT NOTE");

QString debitOrText(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

pdf::InvoicePdfRequest debitNoteEditorPdf(const DebitNoteDraft &draft)
{
    const documents::DocumentTotals totals = draft.totals();
    pdf::InvoicePdfRequest request;
    request.partyName = draft.supplier ? debitOrText(draft.supplier->name, QStringLiteral("Supplier"))
                                       : QStringLiteral("Supplier");
    for (const DebitNoteLine &line : draft.lines) {
        request.rows.append(
            { debitOrText(line.itemName, QStringLiteral("-")), debitOrText(line.batchNo, QStringLiteral("-")),
                pdf::PdfCell::quantity(line.quantity), pdf::PdfCell::rupees(line.purchasePrice),
                pdf::PdfCell::percent(line.gstRate, 1), pdf::PdfCell::rupees(line.totalPrice) });
    }
    request.totalDue = totals.grandTotal;
    request.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Purchase Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
    request.dateText = draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy"));
    request.partyId = draft.supplier ? draft.supplier->id : QString();
    request.subtotal = totals.subtotal;
    request.titleText = QStringLiteral("DEBIT NOTE #") + draft.returnNumber.trimmed();
    request.discount = totals.discount;
    request.tax = totals.totalCalculatedTax;
    request.documentTitleOverride = kDebitNote;
    return request;
}

QCoro::Task<backend::Records> fetchDebitNotePrintLines(QString noteId)
{
    backend::Query query = backend::backend().from(backend::columns::PurchaseReturnItems::table);
    query.select(QStringLiteral("*, items(name), batches(batch_no)"))
        .eq(backend::columns::PurchaseReturnItems::returnId, noteId);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QString debitNoteDateText(const QJsonValue &returnDate)
{
    const QString day = records::datePart(returnDate);
    const QStringList pieces = day.split(QLatin1Char('-'));
    if (pieces.size() != 3)
        return day;
    return pieces[2] + QLatin1Char('/') + pieces[1] + QLatin1Char('/') + pieces[0];
}

pdf::InvoicePdfRequest debitNoteReprintPdf(const backend::Record &noteRow, const backend::Records &lineRows)
{
    const records::PurchaseReturn note = records::PurchaseReturn::fromRecord(noteRow);
    pdf::InvoicePdfRequest request;
    request.partyName = debitOrText(records::embeddedText(noteRow, backend::columns::Parties::table,
                                        backend::columns::Parties::partyName),
        QStringLiteral("Supplier"));
    for (const backend::Record &row : lineRows) {
        const records::PurchaseReturnItem line = records::PurchaseReturnItem::fromRecord(row);
        request.rows.append({ debitOrText(records::embeddedText(row, backend::columns::Items::table,
                                              backend::columns::Items::name),
                                  QStringLiteral("-")),
            debitOrText(records::embeddedText(
                            row, backend::columns::Batches::table, backend::columns::Batches::batchNo),
                QStringLiteral("-")),
            pdf::PdfCell::number(line.quantity), pdf::PdfCell::rupees(line.purchasePrice),
            pdf::PdfCell::rupees(line.totalAmount.value_or(Money())) });
    }
    request.totalDue = note.totalAmount;
    request.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Purchase Price"), QStringLiteral("Total") };
    request.dateText = debitNoteDateText(QJsonValue(note.returnDate));
    request.partyId = note.partyId.value_or(QString());
    request.subtotal = note.subTotal.value_or(note.totalAmount);
    request.titleText = QStringLiteral("DEBIT NOTE #") + note.returnNumber;
    request.discount = note.discountAmount;
    // What is stored is what is printed: the note's own tax.
    request.tax = note.taxAmount;
    request.documentTitleOverride = kDebitNote;
    return request;
}

} // namespace sorvik::purchases
