#include "features/sales/invoice/sale_detail_lines.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "features/sales/common/sale_item_row.h"
#include "features/sales/common/sale_record_values.h"

#include <QDateTime>

namespace sorvik::sales {

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString storedOrZero(const QJsonValue &value)
{
    const QString text = textOf(value);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString rupeesOf(const QJsonValue &value)
{
    return fmt::rupees2(Money::fromStored(numberOf(value)));
}

} // namespace

backend::Record saleDetailLine(backend::Record line)
{
    const QJsonValue itemValue = line.value(QStringLiteral("items"));
    const QJsonValue batchValue = line.value(QStringLiteral("batches"));
    if (itemValue.isObject()) {
        const QJsonObject item = itemValue.toObject();
        line.insert(QStringLiteral("item_name"), orDash(textOf(item.value(QStringLiteral("name")))));
        const QString hsn = itemHsn(item).value_or(QString());
        line.insert(QStringLiteral("hsn"), orDash(hsn));
    } else {
        line.insert(QStringLiteral("item_name"), QStringLiteral("-"));
        line.insert(QStringLiteral("hsn"), QStringLiteral("-"));
    }
    if (batchValue.isObject()) {
        const QJsonObject batch = batchValue.toObject();
        line.insert(QStringLiteral("batch_no"), orDash(textOf(batch.value(QStringLiteral("batch_no")))));
        const QString expiry = textOf(batch.value(QStringLiteral("expiry_date")));
        line.insert(QStringLiteral("expiry_date"),
            expiry.trimmed().isEmpty() ? QJsonValue() : QJsonValue(AppGlobals::batchExpiryMmYy(expiry)));
        line.insert(QStringLiteral("mrp"), numberOf(batch.value(QStringLiteral("mrp"))));
    } else {
        line.insert(QStringLiteral("batch_no"), QStringLiteral("-"));
        line.insert(QStringLiteral("expiry_date"), QJsonValue());
        line.insert(QStringLiteral("mrp"), 0.0);
    }
    return line;
}

QCoro::Task<backend::Records> fetchSaleDetailLines(QString saleId)
{
    backend::Query query = backend::backend().from(QStringLiteral("sale_bill_items"));
    query.select(QStringLiteral("*, items(*), batches(batch_no, expiry_date, mrp, sale_price)"))
        .eq(QStringLiteral("sale_bill_id"), saleId);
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
    backend::Query query = backend::backend().from(QStringLiteral("sale_bills"));
    query.select(QStringLiteral("*, parties(party_name)")).eq(QStringLiteral("id"), saleId);
    auto queryTask = query.maybeSingle();
    co_return co_await queryTask;
}

QString saleDetailPartyName(const backend::Record &sale)
{
    const QString name = embeddedText(sale, QStringLiteral("parties"), QStringLiteral("party_name"));
    return name.isEmpty() ? QStringLiteral("Walk-in Customer") : name;
}

QString saleDetailDateText(const QJsonValue &billDate)
{
    const QString text = textOf(billDate).trimmed();
    QDate date = QDateTime::fromString(text, Qt::ISODateWithMs).date();
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return datePart(billDate);
}

QStringList saleDetailPdfHeaders()
{
    return { QStringLiteral("Item"), QStringLiteral("HSN/SAC"), QStringLiteral("Batch"),
        QStringLiteral("Expiry"), QStringLiteral("MRP"), QStringLiteral("Paid Qty"), QStringLiteral("Free"),
        QStringLiteral("Price"), QStringLiteral("Tax %"), QStringLiteral("Total") };
}

InvoicePdfArgs saleDetailPdfArgs(
    const backend::Record &sale, const backend::Records &lines, std::optional<double> previousBalance)
{
    InvoicePdfArgs args;
    args.partyName = saleDetailPartyName(sale);
    args.dateText = saleDetailDateText(sale.value(QStringLiteral("bill_date")));
    args.headers = saleDetailPdfHeaders();
    Money subtotal;
    for (const backend::Record &line : lines) {
        const QJsonValue expiry = line.value(QStringLiteral("expiry_date"));
        const QString taxRate = textOf(line.value(QStringLiteral("tax_rate")));
        args.rows.append({
            orDash(textOf(line.value(QStringLiteral("item_name")))),
            orDash(textOf(line.value(QStringLiteral("hsn")))),
            orDash(textOf(line.value(QStringLiteral("batch_no")))),
            AppGlobals::batchExpiryMmYy(expiry.isString() ? QVariant(expiry.toString()) : QVariant()),
            rupeesOf(line.value(QStringLiteral("mrp"))),
            storedOrZero(line.value(QStringLiteral("quantity"))),
            storedOrZero(line.value(QStringLiteral("free_quantity"))),
            rupeesOf(line.value(QStringLiteral("sale_price"))),
            (taxRate.isEmpty() ? QStringLiteral("0") : taxRate) + QStringLiteral("%"),
            rupeesOf(line.value(QStringLiteral("total_price"))),
        });
        subtotal += Money::fromStored(numberOf(line.value(QStringLiteral("total_price"))));
    }
    args.totalDueText = rupeesOf(sale.value(QStringLiteral("total_amount")));
    args.amountToPay = Money::fromStored(numberOf(sale.value(QStringLiteral("total_amount"))));
    args.partyId = textOf(sale.value(QStringLiteral("party_id")));
    args.subtotalText = fmt::rupees2(subtotal);
    args.titleText = QStringLiteral("INVOICE #") + textOf(sale.value(QStringLiteral("bill_number")));
    args.discountText = rupeesOf(sale.value(QStringLiteral("discount_amount")));
    args.taxText = rupeesOf(sale.value(QStringLiteral("tax_amount")));
    args.previousPartyBalance = previousBalance;
    return args;
}

QCoro::Task<std::optional<double>> saleDetailPreviousBalance(backend::Record sale)
{
    const QString partyId = textOf(sale.value(QStringLiteral("party_id")));
    if (partyId.isEmpty())
        co_return std::nullopt;
    std::optional<double> previous;
    try {
        backend::Query query = backend::backend().from(QStringLiteral("parties"));
        query.select(QStringLiteral("balance")).eq(QStringLiteral("id"), partyId);
        auto queryTask = query.maybeSingle();
        const std::optional<backend::Record> party = co_await queryTask;
        if (party)
            previous = numberOf(party->value(QStringLiteral("balance")))
                - numberOf(sale.value(QStringLiteral("total_amount")));
    } catch (const backend::BackendError &error) {
        logError(QStringLiteral("Error fetching previous balance: "), error.toString());
    }
    co_return previous;
}

} // namespace sorvik::sales
