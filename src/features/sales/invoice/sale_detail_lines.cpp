/*
 * Reads a stored invoice and its lines, and turns them into display texts and a PDF request. The
 * select list, the fromRecord functions and the PDF rows depend on each other: a column has to be
 * selected before it can be read, and read before it can be printed. A damaged header figure is
 * remembered with the bill, while a damaged line figure makes the read fail.
 */
#include "features/sales/invoice/sale_detail_lines.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/debug_log.h"
#include "core/documents/sales_kinds.h"
#include "core/error_text.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "shared/desktop/session/app_globals.h"

#include <QDateTime>

namespace sorvik::sales {

namespace {

using DetailBillColumns = backend::columns::SaleBills;
using DetailLineColumns = backend::columns::SaleBillItems;
using DetailBatchColumns = backend::columns::Batches;

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

SaleDetailBill SaleDetailBill::fromRecord(const backend::Record &row)
{
    SaleDetailBill shown = documents::shownHeaderOf<SaleDetailBill>(
        row, documents::embeddedPartyName(row, QStringLiteral("Walk-in Customer")));
    // An unreadable balance does not stop the invoice from being shown; the error is kept with the
    // header instead.
    try {
        shown.balanceBefore = records::optionalMoneyField(row, DetailBillColumns::previousBalance);
    } catch (const records::RecordValueError &error) {
        // The first damaged figure wins, so one already found in the header is not overwritten.
        if (!shown.damagedFigure)
            shown.damagedFigure = error;
    }
    return shown;
}

SaleDetailLine SaleDetailLine::fromRecord(const backend::Record &row)
{
    SaleDetailLine shown;
    shown.line = records::SaleLine::fromRecord(row);
    const QJsonValue itemValue = row.value(backend::columns::Items::table);
    // When the item is gone the embedded value is no object, and the texts keep their "-"
    // defaults; orDash covers an item that exists but has an empty value.
    if (itemValue.isObject()) {
        const QJsonObject item = itemValue.toObject();
        shown.itemName = orDash(records::textOf(item.value(backend::columns::Items::name)));
        shown.hsn = orDash(records::itemHsn(item).value_or(QString()));
    }
    const QJsonValue batchValue = row.value(DetailBatchColumns::table);
    if (batchValue.isObject()) {
        const QJsonObject batch = batchValue.toObject();
        shown.batchNo = orDash(records::textField(batch, DetailBatchColumns::batchNo));
        const QString expiry = records::textField(batch, DetailBatchColumns::expiryDate);
        // A blank date leaves expiry unset rather than empty, which is what lets the detail screen
        // leave out the expiry part.
        if (!expiry.trimmed().isEmpty())
            shown.expiry = AppGlobals::batchExpiryMmYy(expiry);
        shown.mrp = records::decimalField(batch, DetailBatchColumns::mrp);
    }
    return shown;
}

QString saleLineSelect()
{
    using backend::columns::Items;
    // Embedded rows arrive under their table's name, where SaleDetailLine::fromRecord looks them
    // up. A batch column missing from this list would not reach it.
    return backend::selectList({ QStringLiteral("*"), backend::embedded(Items::table),
        backend::embedded(DetailBatchColumns::table,
            { DetailBatchColumns::batchNo, DetailBatchColumns::expiryDate, DetailBatchColumns::mrp,
                DetailBatchColumns::salePrice }) });
}

// Takes the id by value because the coroutine outlives the call that started it. One line that
// cannot be read ends the whole fetch with its exception, so a shortened list is never returned as
// if complete.
QCoro::Task<SaleDetailLines> fetchSaleDetailLines(QString saleId)
{
    backend::Query query = backend::backend().from(DetailLineColumns::table);
    query.select(saleLineSelect()).eq(DetailLineColumns::saleBillId, saleId);
    auto queryTask = query.execute();
    const backend::Records stored = co_await queryTask;
    SaleDetailLines lines;
    lines.reserve(stored.size());
    for (const backend::Record &row : stored)
        lines.append(SaleDetailLine::fromRecord(row));
    co_return lines;
}

QCoro::Task<std::optional<SaleDetailBill>> fetchStoredSaleBill(QString saleId)
{
    return documents::fetchShownHeader<SaleDetailBill>(DetailBillColumns::table, saleId);
}

QString saleDetailDateText(const QString &billDate)
{
    const QString text = billDate.trimmed();
    // Takes the day as written, without shifting it to local time: "2024-03-05T23:30:00Z" gives
    // 05/03/2024.
    QDate date = QDateTime::fromString(text, Qt::ISODateWithMs).date();
    // This parse needs only the date, so text whose time part cannot be read may still give a day.
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return records::datePart(QJsonValue(billDate));
}

QStringList saleDetailPdfHeaders()
{
    // The order must match the cells appended for each row in saleDetailPdf; a column added or
    // moved here has to change there too.
    return { QStringLiteral("Item"), QStringLiteral("HSN/SAC"), QStringLiteral("Batch"),
        QStringLiteral("Expiry"), QStringLiteral("MRP"), QStringLiteral("Paid Qty"), QStringLiteral("Free"),
        QStringLiteral("Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
}

pdf::InvoicePdfRequest saleDetailPdf(
    const SaleDetailBill &sale, const SaleDetailLines &lines, std::optional<Money> previousBalance)
{
    // Fetched before anything is built, so a bill with a damaged figure throws here and no partly
    // filled request results.
    const records::SaleBill &bill = sale.usableBill();
    pdf::InvoicePdfRequest args;
    args.partyName = sale.partyName;
    args.dateText = saleDetailDateText(bill.billDate);
    args.headers = saleDetailPdfHeaders();
    // The subtotal is summed from the lines, while total, discount and tax are taken as stored on
    // the bill. Lines of 100 and 250 give 350, whatever the bill's total is.
    Money subtotal;
    for (const SaleDetailLine &shown : lines) {
        const records::SaleLine &line = shown.line;
        args.rows.append({
            shown.itemName,
            shown.hsn,
            shown.batchNo,
            AppGlobals::batchExpiryMmYy(shown.expiry ? QVariant(*shown.expiry) : QVariant()),
            pdf::PdfCell::rupees(shown.mrp),
            pdf::PdfCell::number(line.quantity),
            pdf::PdfCell::number(line.freeQuantity),
            pdf::PdfCell::rupees(line.salePrice.value_or(Decimal())),
            pdf::PdfCell::shortPercent(line.taxRate),
            pdf::PdfCell::rupees(line.totalPrice),
        });
        subtotal += line.totalPrice;
    }
    args.totalDue = bill.totalAmount;
    args.amountToPay = documents::paymentQrAmount(documents::invoiceKind(), bill.totalAmount);
    args.partyId = bill.partyId.value_or(QString());
    args.subtotal = subtotal;
    args.titleText = QStringLiteral("INVOICE #") + bill.billNumber;
    args.discount = bill.discountAmount;
    args.tax = bill.taxAmount;
    args.previousPartyBalance = previousBalance;
    return args;
}

// Takes the bill by value, so the coroutine has its own copy while it waits. The kept balance is
// tested for presence, not for being nonzero, so a kept 0 is returned without a query.
QCoro::Task<std::optional<Money>> saleDetailPreviousBalance(SaleDetailBill sale)
{
    const QString partyId = sale.bill.partyId.value_or(QString());
    if (partyId.isEmpty())
        co_return std::nullopt;
    // The balance kept at the save is what the bill was printed against;
    // only bills saved before it was kept read today's balance less the bill.
    if (sale.balanceBefore)
        co_return sale.balanceBefore;
    // Stays empty when the party has no row or the read fails. Otherwise a balance of 1500 today
    // and a bill of 400 give 1100.
    std::optional<Money> previous;
    try {
        backend::Query query = backend::backend().from(backend::columns::Parties::table);
        query.select(backend::columns::Parties::balance).eq(backend::columns::Parties::id, partyId);
        auto queryTask = query.maybeSingle();
        const std::optional<backend::Record> party = co_await queryTask;
        if (party)
            previous
                = records::moneyField(*party, backend::columns::Parties::balance) - sale.bill.totalAmount;
    } catch (const std::exception &error) {
        // The error stops here, so the document can still be made without a previous balance.
        logError(QStringLiteral("Error fetching previous balance: "), errorText(error));
    }
    co_return previous;
}

} // namespace sorvik::sales
