#include "features/sales/invoice/sale_detail_lines.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/schema/sales_columns.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/documents/sales_kinds.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "core/records/sale_bill.h"
#include "features/sales/common/sale_item_row.h"

#include <QDateTime>

namespace sorvik::sales {

namespace {

using DetailBillColumns = backend::columns::SaleBills;
using DetailLineColumns = backend::columns::SaleBillItems;

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

backend::Record saleDetailLine(backend::Record line)
{
    const QJsonValue itemValue = line.value(backend::columns::Items::table);
    const QJsonValue batchValue = line.value(backend::columns::Batches::table);
    if (itemValue.isObject()) {
        const QJsonObject item = itemValue.toObject();
        line.insert(
            QStringLiteral("item_name"), orDash(records::textOf(item.value(backend::columns::Items::name))));
        const QString hsn = records::itemHsn(item).value_or(QString());
        line.insert(QStringLiteral("hsn"), orDash(hsn));
    } else {
        line.insert(QStringLiteral("item_name"), QStringLiteral("-"));
        line.insert(QStringLiteral("hsn"), QStringLiteral("-"));
    }
    if (batchValue.isObject()) {
        const QJsonObject batch = batchValue.toObject();
        line.insert(backend::columns::Batches::batchNo,
            orDash(records::textOf(batch.value(backend::columns::Batches::batchNo))));
        const QString expiry = records::textOf(batch.value(backend::columns::Batches::expiryDate));
        line.insert(backend::columns::Batches::expiryDate,
            expiry.trimmed().isEmpty() ? QJsonValue() : QJsonValue(AppGlobals::batchExpiryMmYy(expiry)));
        line.insert(
            backend::columns::Batches::mrp, records::numberOf(batch.value(backend::columns::Batches::mrp)));
    } else {
        line.insert(backend::columns::Batches::batchNo, QStringLiteral("-"));
        line.insert(backend::columns::Batches::expiryDate, QJsonValue());
        line.insert(backend::columns::Batches::mrp, 0.0);
    }
    return line;
}

QCoro::Task<backend::Records> fetchSaleDetailLines(QString saleId)
{
    backend::Query query = backend::backend().from(DetailLineColumns::table);
    query.select(QStringLiteral("*, items(*), batches(batch_no, expiry_date, mrp, sale_price)"))
        .eq(DetailLineColumns::saleBillId, saleId);
    auto queryTask = query.execute();
    const backend::Records stored = co_await queryTask;
    backend::Records lines;
    lines.reserve(stored.size());
    for (const backend::Record &row : stored)
        lines.append(saleDetailLine(row));
    co_return lines;
}

QCoro::Task<std::optional<backend::Record>> fetchSaleDetailHeader(QString saleId)
{
    backend::Query query = backend::backend().from(DetailBillColumns::table);
    query.select(QStringLiteral("*, parties(party_name)")).eq(DetailBillColumns::id, saleId);
    auto queryTask = query.maybeSingle();
    co_return co_await queryTask;
}

QString saleDetailPartyName(const backend::Record &sale)
{
    const QString name
        = records::embeddedText(sale, backend::columns::Parties::table, backend::columns::Parties::partyName);
    return name.isEmpty() ? QStringLiteral("Walk-in Customer") : name;
}

QString saleDetailDateText(const QJsonValue &billDate)
{
    const QString text = records::textOf(billDate).trimmed();
    QDate date = QDateTime::fromString(text, Qt::ISODateWithMs).date();
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return records::datePart(billDate);
}

QStringList saleDetailPdfHeaders()
{
    return { QStringLiteral("Item"), QStringLiteral("HSN/SAC"), QStringLiteral("Batch"),
        QStringLiteral("Expiry"), QStringLiteral("MRP"), QStringLiteral("Paid Qty"), QStringLiteral("Free"),
        QStringLiteral("Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
}

InvoicePdfArgs saleDetailPdfArgs(
    const backend::Record &sale, const backend::Records &lines, std::optional<Money> previousBalance)
{
    const records::SaleBill bill = records::SaleBill::fromRecord(sale);
    InvoicePdfArgs args;
    args.partyName = saleDetailPartyName(sale);
    args.dateText = saleDetailDateText(sale.value(DetailBillColumns::billDate));
    args.headers = saleDetailPdfHeaders();
    Money subtotal;
    for (const backend::Record &row : lines) {
        const records::SaleLine line = records::SaleLine::fromRecord(row);
        const QJsonValue expiry = row.value(backend::columns::Batches::expiryDate);
        args.rows.append({
            orDash(records::textOf(row.value(QStringLiteral("item_name")))),
            orDash(records::textOf(row.value(QStringLiteral("hsn")))),
            orDash(records::textOf(row.value(backend::columns::Batches::batchNo))),
            AppGlobals::batchExpiryMmYy(expiry.isString() ? QVariant(expiry.toString()) : QVariant()),
            pdf::PdfCell::rupees(records::decimalField(row, backend::columns::Batches::mrp)),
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

QCoro::Task<std::optional<Money>> saleDetailPreviousBalance(backend::Record sale)
{
    const QString partyId = records::textOf(sale.value(DetailBillColumns::partyId));
    if (partyId.isEmpty())
        co_return std::nullopt;
    // The balance kept at the save is what the bill was printed against;
    // only bills saved before it was kept read today's balance less the bill.
    const QJsonValue kept = sale.value(DetailBillColumns::previousBalance);
    if (!kept.isNull() && !kept.isUndefined())
        co_return records::moneyField(sale, DetailBillColumns::previousBalance);
    std::optional<Money> previous;
    try {
        backend::Query query = backend::backend().from(backend::columns::Parties::table);
        query.select(backend::columns::Parties::balance).eq(QStringLiteral("id"), partyId);
        auto queryTask = query.maybeSingle();
        const std::optional<backend::Record> party = co_await queryTask;
        if (party)
            previous = records::moneyField(*party, backend::columns::Parties::balance)
                - records::moneyField(sale, DetailBillColumns::totalAmount);
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching previous balance: "), errorText(error));
    }
    co_return previous;
}

} // namespace sorvik::sales
