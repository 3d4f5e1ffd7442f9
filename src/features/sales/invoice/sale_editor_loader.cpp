#include "features/sales/invoice/sale_editor_loader.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "core/records/sale_bill.h"

namespace sorvik::sales {

namespace {

using EditorBillColumns = backend::columns::SaleBills;
using EditorLineColumns = backend::columns::SaleBillItems;

QString textOr(const QJsonValue &value, const QString &fallback)
{
    return records::optionalText(value).value_or(fallback);
}

} // namespace

QCoro::Task<QList<QJsonObject>> SaleEditorLoader::fetchCustomers(std::optional<QString> companyId)
{
    if (!companyId)
        throw backend::BackendError(QStringLiteral("No company selected"));
    // Named locals, not `co_return co_await <temporary>`: g++ 12 may destroy it twice.
    const backend::Query query = backend::backend()
                                     .from(QStringLiteral("parties"))
                                     .select(QStringLiteral("id, party_name, balance"))
                                     .eq(QStringLiteral("company_id"), *companyId)
                                     .eq(QStringLiteral("party_type"), QStringLiteral("Customer"))
                                     .order(QStringLiteral("party_name"), false);
    const QList<QJsonObject> rows = co_await query.execute();
    co_return rows;
}

QCoro::Task<QList<QJsonObject>> SaleEditorLoader::fetchItems(QString companyId)
{
    const backend::Query query = backend::backend()
                                     .from(QStringLiteral("items"))
                                     .select(QStringLiteral("*"))
                                     .eq(QStringLiteral("company_id"), companyId)
                                     .order(QStringLiteral("name"), true);
    const QList<QJsonObject> rows = co_await query.execute();
    co_return rows;
}

QCoro::Task<StoredSaleBill> SaleEditorLoader::loadBill(QString saleId)
{
    const QJsonObject bill = co_await backend::backend()
                                 .from(EditorBillColumns::table)
                                 .select(QStringLiteral("*, parties(id, party_name)"))
                                 .eq(EditorBillColumns::id, saleId)
                                 .single();
    const QList<QJsonObject> lines
        = co_await backend::backend()
              .from(EditorLineColumns::table)
              .select(QStringLiteral("*, items(*), batches(batch_no, expiry_date, mrp, sale_price)"))
              .eq(EditorLineColumns::saleBillId, saleId)
              .execute();
    co_return billFromRows(bill, lines, QDateTime::currentDateTime());
}

StoredSaleBill SaleEditorLoader::billFromRows(
    const QJsonObject &bill, const QList<QJsonObject> &lines, const QDateTime &now)
{
    StoredSaleBill stored;
    const QJsonValue party = bill.value(QStringLiteral("parties"));
    if (party.isObject()) {
        const QJsonObject p = party.toObject();
        stored.customer = QJsonObject { { QStringLiteral("id"), p.value(QStringLiteral("id")) },
            { QStringLiteral("party_name"), p.value(QStringLiteral("party_name")) } };
    }
    const records::SaleBill header = records::SaleBill::fromRecord(bill);
    stored.billNumber = header.billNumber;
    const QDateTime date = QDateTime::fromString(header.billDate, Qt::ISODateWithMs);
    stored.billDate = date.isValid() ? date : now;
    stored.discount = header.discountAmount;
    stored.billTaxPercent = header.taxPercentage;
    stored.notes = header.notes;
    for (const QJsonObject &line : lines)
        stored.lines.append(rowFromStoredLine(line));
    return stored;
}

SaleItemRow SaleEditorLoader::rowFromStoredLine(const QJsonObject &line)
{
    const QJsonObject item = line.value(QStringLiteral("items")).toObject();
    const QJsonObject batch = line.value(QStringLiteral("batches")).toObject();
    const QString dash = QStringLiteral("-");
    const records::SaleLine stored = records::SaleLine::fromRecord(line);

    SaleItemRow row;
    row.itemId = stored.itemId.value_or(QString());
    row.itemName = textOr(item.value(QStringLiteral("name")), dash);
    row.sku = textOr(item.value(QStringLiteral("sku")), dash);
    row.size = textOr(item.value(QStringLiteral("size")), dash);
    row.hsn = records::itemHsn(item).value_or(dash);
    row.gstRate = stored.taxRate;
    row.batchId = stored.batchId;
    row.batchNo = textOr(batch.value(QStringLiteral("batch_no")), dash);
    row.expiryDate = records::optionalText(batch.value(QStringLiteral("expiry_date")));
    row.mrp = records::decimalField(batch, QStringLiteral("mrp"));
    row.quantity = stored.quantity;
    row.freeQuantity = stored.freeQuantity;
    // A line without its own price takes its batch's.
    row.salePrice = stored.salePrice.value_or(records::decimalField(batch, QStringLiteral("sale_price")));
    row.totalPrice = stored.totalPrice; // as stored, not recomputed
    return row;
}

} // namespace sorvik::sales
