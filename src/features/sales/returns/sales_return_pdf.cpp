#include "features/sales/returns/sales_return_pdf.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/documents/sales_kinds.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"

namespace sorvik::sales {

namespace {

using CreditNotePdfLineColumns = backend::columns::SalesReturnItems;

const QString kCreditNote = QStringLiteral("CREDIT NOTE");

QString orText(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

InvoicePdfArgs salesReturnEditorPdfArgs(const SalesReturnDraft &draft)
{
    const SalesReturnTotals totals = draft.totals();
    const records::Party customer = draft.customer.value_or(records::Party());
    InvoicePdfArgs args;
    args.partyName = orText(customer.partyName, QStringLiteral("Customer"));
    for (const SalesReturnLine &line : draft.lines) {
        args.rows.append(
            { orText(line.itemName, QStringLiteral("-")), orText(line.batchNo, QStringLiteral("-")),
                pdf::PdfCell::quantity(line.quantity), pdf::PdfCell::rupees(line.salePrice),
                pdf::PdfCell::percent(line.gstRate, 1), pdf::PdfCell::rupees(line.totalPrice) });
    }
    args.totalDue = totals.grandTotal;
    args.amountToPay = documents::paymentQrAmount(documents::creditNoteKind(), totals.grandTotal);
    args.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Sale Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
    args.dateText = draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy"));
    args.partyId = customer.id;
    args.subtotal = totals.subtotal;
    args.titleText = QStringLiteral("CREDIT NOTE #") + draft.returnNumber.trimmed();
    args.discount = totals.discount;
    args.tax = totals.totalCalculatedTax;
    args.documentTitleOverride = kCreditNote;
    return args;
}

QCoro::Task<backend::Records> fetchSalesReturnPrintLines(QString noteId)
{
    backend::Query query = backend::backend().from(CreditNotePdfLineColumns::table);
    query.select(QStringLiteral("*, items(name), batches(batch_no)"))
        .eq(CreditNotePdfLineColumns::returnId, noteId);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QString salesReturnListDateText(const QJsonValue &returnDate)
{
    const QString day = records::datePart(returnDate);
    const QStringList pieces = day.split(QLatin1Char('-'));
    if (pieces.size() != 3)
        return day;
    return pieces[2] + QLatin1Char('/') + pieces[1] + QLatin1Char('/') + pieces[0];
}

InvoicePdfArgs salesReturnReprintArgs(const backend::Record &noteRow, const backend::Records &lineRows)
{
    const records::SalesReturn note = records::SalesReturn::fromRecord(noteRow);
    InvoicePdfArgs args;
    args.partyName = orText(records::embeddedText(noteRow, backend::columns::Parties::table,
                                backend::columns::Parties::partyName),
        QStringLiteral("Customer"));
    for (const backend::Record &row : lineRows) {
        const records::SalesReturnItem line = records::SalesReturnItem::fromRecord(row);
        args.rows.append({ orText(records::embeddedText(
                                      row, backend::columns::Items::table, backend::columns::Items::name),
                               QStringLiteral("-")),
            orText(records::embeddedText(
                       row, backend::columns::Batches::table, backend::columns::Batches::batchNo),
                QStringLiteral("-")),
            pdf::PdfCell::number(line.quantity), pdf::PdfCell::rupees(line.salePrice),
            pdf::PdfCell::rupees(line.totalAmount.value_or(Money())) });
    }
    args.totalDue = note.totalAmount;
    args.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Sale Price"), QStringLiteral("Total") };
    args.dateText = salesReturnListDateText(QJsonValue(note.returnDate));
    args.partyId = note.partyId.value_or(QString());
    args.subtotal = note.subTotal.value_or(note.totalAmount);
    args.titleText = QStringLiteral("CREDIT NOTE #") + note.returnNumber;
    args.discount = note.discountAmount;
    args.tax = note.taxAmount;
    args.documentTitleOverride = kCreditNote;
    return args;
}

} // namespace sorvik::sales
