#include "features/sales/returns/sales_return_pdf.h"

#include "backend/backend_client.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

const QString kCreditNote = QStringLiteral("CREDIT NOTE");

QString orText(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

InvoicePdfArgs salesReturnEditorPdfArgs(const SalesReturnDraft &draft)
{
    const SalesReturnTotals totals = draft.totals();
    const QJsonObject customer = draft.customer.value_or(QJsonObject());
    InvoicePdfArgs args;
    args.partyName = orText(records::textOf(customer.value(QStringLiteral("party_name"))), QStringLiteral("Customer"));
    for (const SalesReturnLine &line : draft.lines) {
        args.rows.append({ orText(line.itemName, QStringLiteral("-")), orText(line.batchNo, QStringLiteral("-")),
            pdf::PdfCell::quantity(line.quantity), pdf::PdfCell::rupees(line.salePrice),
            pdf::PdfCell::percent(line.gstRate, 1), pdf::PdfCell::rupees(line.totalPrice) });
    }
    args.totalDue = totals.grandTotal;
    args.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Sale Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
    args.dateText = draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy"));
    args.partyId = records::textOf(customer.value(QStringLiteral("id")));
    args.subtotal = totals.subtotal;
    args.titleText = QStringLiteral("CREDIT NOTE #") + draft.returnNumber.trimmed();
    args.discount = totals.discount;
    args.tax = totals.totalCalculatedTax;
    args.documentTitleOverride = kCreditNote;
    return args;
}

QCoro::Task<backend::Records> fetchSalesReturnPrintLines(QString noteId)
{
    backend::Query query = backend::backend().from(QStringLiteral("sales_return_items"));
    query.select(QStringLiteral("*, items(name), batches(batch_no)")).eq(QStringLiteral("return_id"), noteId);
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

InvoicePdfArgs salesReturnReprintArgs(const backend::Record &note, const backend::Records &lines)
{
    InvoicePdfArgs args;
    args.partyName = orText(records::embeddedText(note, QStringLiteral("parties"), QStringLiteral("party_name")),
        QStringLiteral("Customer"));
    for (const backend::Record &line : lines) {
        args.rows.append({ orText(records::embeddedText(line, QStringLiteral("items"), QStringLiteral("name")),
                               QStringLiteral("-")),
            orText(records::embeddedText(line, QStringLiteral("batches"), QStringLiteral("batch_no")),
                QStringLiteral("-")),
            pdf::PdfCell::number(records::decimalField(line, QStringLiteral("quantity"))),
            pdf::PdfCell::rupees(records::decimalField(line, QStringLiteral("sale_price"))),
            pdf::PdfCell::rupees(records::moneyField(line, QStringLiteral("total_amount"))) });
    }
    const Money total = records::moneyField(note, QStringLiteral("total_amount"));
    args.totalDue = total;
    args.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Sale Price"), QStringLiteral("Total") };
    args.dateText = salesReturnListDateText(note.value(QStringLiteral("return_date")));
    args.partyId = records::textOf(note.value(QStringLiteral("party_id")));
    args.subtotal = records::optionalMoneyField(note, QStringLiteral("sub_total")).value_or(total);
    args.titleText = QStringLiteral("CREDIT NOTE #") + records::textOf(note.value(QStringLiteral("return_number")));
    args.discount = records::moneyField(note, QStringLiteral("discount_amount"));
    args.tax = records::moneyField(note, QStringLiteral("tax_amount"));
    args.documentTitleOverride = kCreditNote;
    return args;
}

} // namespace sorvik::sales
