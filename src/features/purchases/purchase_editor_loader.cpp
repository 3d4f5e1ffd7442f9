/*
 * Reads a stored bill back into the form the editor works with. The header comes with its supplier
 * embedded, then the lines are read, and their ids drive one read of items and one of batches. The
 * results are joined in memory by id, so the number of requests does not grow with the number of
 * lines. A separate function decides whether a proposed bill number may replace the one in the
 * field.
 */
#include "features/purchases/purchase_editor_loader.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/purchase_columns.h"

#include "backend/backend_client.h"
#include "backend/select_list.h"
#include "core/records/item.h"
#include "core/records/purchase_bill.h"
#include "core/records/record_fields.h"

#include <QHash>
#include <QJsonArray>

namespace sorvik::purchases {

using backend::Record;
using backend::Records;

namespace {

const QString kLoaderId = QStringLiteral("id");

QString dashWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QJsonArray loaderIdArray(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return array;
}

// Rows by id, in one read.
QCoro::Task<QHash<QString, Record>> rowsById(QString table, QString columns, QStringList ids)
{
    QHash<QString, Record> byId;
    // Lines without an item or batch arrive here as empty ids, and several lines may share one:
    // "a", "", "a", "b" is asked for as "a", "b".
    ids.removeAll(QString());
    ids.removeDuplicates();
    // With nothing to look up, no request is sent.
    if (ids.isEmpty())
        co_return byId;
    const QJsonArray asked = loaderIdArray(ids); // outside co_await: g++ 12
    const Records rows
        = co_await backend::backend().from(table).select(columns).in(kLoaderId, asked).execute();
    // An id the backend returns no row for is just absent from the hash; the caller has to cope
    // with that.
    for (const Record &row : rows)
        byId.insert(records::textField(row, kLoaderId), row);
    co_return byId;
}

} // namespace

QCoro::Task<LoadedBill> loadBillForEdit(QString purchaseId)
{
    using backend::columns::Batches;
    using backend::columns::Parties;
    // Built before the co_awaits: g++ 12 mishandles temporaries inside one.
    const QString headerColumns = backend::selectList(
        { QStringLiteral("*"), backend::embedded(Parties::table, { Parties::id, Parties::partyName }) });
    // The id is selected along with the prices because rowsById uses it as the key; without it the
    // batches could not be matched to their lines.
    const QString batchColumns = backend::selectList({ Batches::id, Batches::mrp, Batches::salePrice });
    const Record header = co_await backend::backend()
                              .from(backend::columns::PurchaseBills::table)
                              .select(headerColumns)
                              .eq(kLoaderId, purchaseId)
                              .single();
    const Records stored = co_await backend::backend()
                               .from(backend::columns::PurchaseBillItems::table)
                               .select(QStringLiteral("*"))
                               .eq(backend::columns::PurchaseBillItems::purchaseBillId, purchaseId)
                               .execute();
    records::PurchaseLines lines;
    QStringList itemIds, batchIds;
    for (const Record &row : stored) {
        lines.append(records::PurchaseLine::fromRecord(row));
        // A missing id is added as empty text, which rowsById drops again.
        itemIds.append(lines.last().itemId.value_or(QString()));
        batchIds.append(lines.last().batchId.value_or(QString()));
    }
    // Has to wait for the lines, as the ids come from them.
    const QHash<QString, Record> items
        = co_await rowsById(backend::columns::Items::table, QStringLiteral("*"), itemIds);
    const QHash<QString, Record> batches = co_await rowsById(Batches::table, batchColumns, batchIds);

    const records::PurchaseBill bill = records::PurchaseBill::fromRecord(header);
    LoadedBill loaded;
    const QString supplierId = records::embeddedText(header, backend::columns::Parties::table, kLoaderId);
    // Without an embedded supplier the field stays unset, and the save then asks the user to
    // select one rather than going on with an empty id.
    if (!supplierId.isEmpty())
        loaded.supplier = ChosenSupplier { supplierId,
            records::embeddedText(
                header, backend::columns::Parties::table, backend::columns::Parties::partyName) };
    loaded.billNumber = bill.billNumber;
    const QDate date = QDate::fromString(bill.billDate, Qt::ISODate);
    // A stored date becomes local midnight of that day; one that does not parse falls back to the
    // present moment, so the editor always gets a valid date.
    loaded.billDate = date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime::currentDateTime();
    loaded.discount = bill.discountAmount;
    loaded.billTaxPercent = bill.taxPercentage;
    loaded.notes = bill.notes;
    for (const records::PurchaseLine &line : lines) {
        // An id that was not found yields an empty record, so the line is still loaded, with "-"
        // as its name, instead of being lost.
        const Record item = items.value(line.itemId.value_or(QString()));
        const Record batch = batches.value(line.batchId.value_or(QString()));
        PurchaseItemRow row;
        row.itemId = line.itemId;
        row.batchId = line.batchId;
        row.itemName = dashWhenEmpty(records::textField(item, backend::columns::Items::name));
        // Kept as stored: the screen shows "-" for an empty one, the save writes it back empty.
        row.sku = records::textField(item, backend::columns::Items::sku);
        row.size = records::textField(item, backend::columns::Items::size);
        row.hsn = records::itemHsn(item).value_or(QString());
        // The tax rate, like the purchase price, quantities and total below, is the line's own
        // stored value. Taking it from the item would change an old bill when the item's rate has
        // changed since.
        row.gstRate = line.taxRate;
        row.batchNo = line.batchNo; // none stays none: the tile shows "-" for it
        row.expiryDate = line.expiryDate;
        // MRP and sale price are read from the batch, not from the line.
        row.mrp = records::decimalField(batch, backend::columns::Batches::mrp);
        row.salePrice = records::decimalField(batch, backend::columns::Batches::salePrice);
        row.purchasePrice = line.purchasePrice;
        row.quantity = line.quantity;
        row.freeQuantity = line.freeQuantity;
        // Taken as stored, not worked out again from quantity and price.
        row.totalPrice = line.totalPrice;
        loaded.lines.append(row);
    }
    co_return loaded;
}

// A proposal replaces the number only while the field still holds the provisional text. With "7"
// as provisional and "9" proposed, a field of "7" becomes "9", but a typed "A-1" stays. An empty
// proposal changes nothing.
QString numberAfterProposal(const QString &fieldText, const QString &provisional, const QString &proposal)
{
    if (proposal.isEmpty() || fieldText != provisional)
        return fieldText;
    return proposal;
}

} // namespace sorvik::purchases
