/*
 * Turns a stored invoice into the state the editor works on. loadBill reads the header with its
 * party embedded, then the lines, and gives both to billFromRows, which does no reading of its own
 * and calls rowFromStoredLine for each line. Fields are looked up by the embedded table's name, so
 * the selects and the mapping have to agree. Gaps in the stored data become editor defaults here:
 * a dash for missing text, the current time for an unreadable date.
 */
#include "features/sales/invoice/sale_editor_loader.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "core/records/sale_bill.h"
#include "features/sales/invoice/sale_detail_lines.h"

namespace sorvik::sales {

namespace {

using EditorBillColumns = backend::columns::SaleBills;
using EditorLineColumns = backend::columns::SaleBillItems;

// Passes over the value only when optionalText finds no text in it; the fallback is then shown in
// its place.
QString textOr(const QJsonValue &value, const QString &fallback)
{
    return records::optionalText(value).value_or(fallback);
}

} // namespace

// The two reads run one after the other, so a header that fails to load ends the coroutine before
// the lines are asked for. The id is taken by value because it must outlive both suspensions.
QCoro::Task<StoredSaleBill> SaleEditorLoader::loadBill(QString saleId)
{
    using backend::columns::Parties;
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    const QString billColumns = backend::selectList(
        { QStringLiteral("*"), backend::embedded(Parties::table, { Parties::id, Parties::partyName }) });
    const QJsonObject bill = co_await backend::backend()
                                 .from(EditorBillColumns::table)
                                 .select(billColumns)
                                 .eq(EditorBillColumns::id, saleId)
                                 .single();
    // The select has to embed the item and the batch, since rowFromStoredLine takes names, sizes
    // and expiry from them.
    const QList<QJsonObject> lines = co_await backend::backend()
                                         .from(EditorLineColumns::table)
                                         .select(saleLineSelect())
                                         .eq(EditorLineColumns::saleBillId, saleId)
                                         .execute();
    co_return billFromRows(bill, lines, QDateTime::currentDateTime());
}

// The time comes in as an argument, so the same rows and time give the same bill.
StoredSaleBill SaleEditorLoader::billFromRows(
    const QJsonObject &bill, const QList<QJsonObject> &lines, const QDateTime &now)
{
    StoredSaleBill stored;
    // A bill without a party holds no object under this key, and the customer then stays unset.
    const QJsonValue party = bill.value(backend::columns::Parties::table);
    if (party.isObject())
        stored.customer = records::Party::offeredFrom(party.toObject());
    const records::SaleBill header = records::SaleBill::fromRecord(bill);
    stored.billNumber = header.billNumber;
    const QDateTime date = QDateTime::fromString(header.billDate, Qt::ISODateWithMs);
    // A date that does not parse, such as an empty text, would leave the editor with an invalid
    // date, so the given time stands in.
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
    // toObject gives an empty object for a null or absent embed, so a line whose item or batch is
    // gone still yields a row, with dashes for its texts.
    const QJsonObject item = line.value(backend::columns::Items::table).toObject();
    const QJsonObject batch = line.value(backend::columns::Batches::table).toObject();
    const QString dash = QStringLiteral("-");
    const records::SaleLine stored = records::SaleLine::fromRecord(line);

    SaleItemRow row;
    // A line without an item gets an empty id here, while batchId below is passed on as the record
    // holds it.
    row.itemId = stored.itemId.value_or(QString());
    row.itemName = textOr(item.value(backend::columns::Items::name), dash);
    row.sku = textOr(item.value(backend::columns::Items::sku), dash);
    row.size = textOr(item.value(backend::columns::Items::size), dash);
    row.hsn = records::itemHsn(item).value_or(dash);
    // The rate is the one stored on the line, not one looked up on the item.
    row.gstRate = stored.taxRate;
    row.batchId = stored.batchId;
    row.batchNo = textOr(batch.value(backend::columns::Batches::batchNo), dash);
    // Left unset rather than dashed, because the printed invoice formats the expiry as a date.
    row.expiryDate = records::optionalText(batch.value(backend::columns::Batches::expiryDate));
    row.mrp = records::decimalField(batch, backend::columns::Batches::mrp);
    row.quantity = stored.quantity;
    row.freeQuantity = stored.freeQuantity;
    // A line without its own price takes its batch's.
    row.salePrice
        = stored.salePrice.value_or(records::decimalField(batch, backend::columns::Batches::salePrice));
    row.totalPrice = stored.totalPrice; // as stored, not recomputed
    return row;
}

} // namespace sorvik::sales
