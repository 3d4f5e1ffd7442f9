#include "features/sales/returns/sales_return_pdf.h"

#include "backend/backend_client.h"
#include "core/number_format.h"
#include "features/sales/common/sale_record_values.h"

namespace sorvik::sales {

namespace {

const QString kCreditNote = QStringLiteral("CREDIT NOTE");

QString orText(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

QString storedRupees(const QJsonValue &value)
{
    return fmt::rupees2(Money::fromStored(numberOf(value)));
}

} // namespace

InvoicePdfArgs salesReturnEditorPdfArgs(const SalesReturnDraft &draft)
{
    const SalesReturnTotals totals = draft.totals();
    const QJsonObject customer = draft.customer.value_or(QJsonObject());
    InvoicePdfArgs args;
    args.partyName = orText(textOf(customer.value(QStringLiteral("party_name"))), QStringLiteral("Customer"));
    for (const SalesReturnLine &line : draft.lines) {
        args.rows.append(
            { orText(line.itemName, QStringLiteral("-")), orText(line.batchNo, QStringLiteral("-")),
                fmt::plainDecimal(line.quantity), fmt::rupees2(Money::fromStored(line.salePrice)),
                fmt::fixedN(line.gstRate, 1) + QStringLiteral("%"), fmt::rupees2(line.totalPrice) });
    }
    args.totalDueText = fmt::rupees2(totals.grandTotal);
    args.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Sale Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
    args.dateText = draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy"));
    args.partyId = textOf(customer.value(QStringLiteral("id")));
    args.subtotalText = fmt::rupees2(totals.subtotal);
    args.titleText = QStringLiteral("CREDIT NOTE #") + draft.returnNumber.trimmed();
    args.discountText = fmt::rupees2(totals.discount);
    args.taxText = fmt::rupees2(totals.totalCalculatedTax);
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
    const QString day = datePart(returnDate);
    const QStringList pieces = day.split(QLatin1Char('-'));
    if (pieces.size() != 3)
        return day;
    return pieces[2] + QLatin1Char('/') + pieces[1] + QLatin1Char('/') + pieces[0];
}

InvoicePdfArgs salesReturnReprintArgs(const backend::Record &note, const backend::Records &lines)
{
    InvoicePdfArgs args;
    args.partyName = orText(embeddedText(note, QStringLiteral("parties"), QStringLiteral("party_name")),
        QStringLiteral("Customer"));
    for (const backend::Record &line : lines) {
        args.rows.append({ orText(embeddedText(line, QStringLiteral("items"), QStringLiteral("name")),
                               QStringLiteral("-")),
            orText(embeddedText(line, QStringLiteral("batches"), QStringLiteral("batch_no")),
                QStringLiteral("-")),
            orText(textOf(line.value(QStringLiteral("quantity"))), QStringLiteral("0")),
            storedRupees(line.value(QStringLiteral("sale_price"))),
            storedRupees(line.value(QStringLiteral("total_amount"))) });
    }
    const QJsonValue total = note.value(QStringLiteral("total_amount"));
    args.totalDueText = storedRupees(total);
    args.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        QStringLiteral("Sale Price"), QStringLiteral("Total") };
    args.dateText = salesReturnListDateText(note.value(QStringLiteral("return_date")));
    args.partyId = textOf(note.value(QStringLiteral("party_id")));
    const QJsonValue subTotal = note.value(QStringLiteral("sub_total"));
    args.subtotalText
        = storedRupees(subTotal.isNull() || subTotal.isUndefined() ? total : subTotal);
    args.titleText = QStringLiteral("CREDIT NOTE #") + textOf(note.value(QStringLiteral("return_number")));
    args.discountText = storedRupees(note.value(QStringLiteral("discount_amount")));
    args.taxText = storedRupees(note.value(QStringLiteral("tax_amount")));
    args.documentTitleOverride = kCreditNote;
    return args;
}

} // namespace sorvik::sales
