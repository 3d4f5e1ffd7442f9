#include "features/sales/returns/sales_return_loader.h"

#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"

namespace sorvik::sales {

namespace {

using CreditNoteReadColumns = backend::columns::SalesReturns;
using CreditNoteLineReadColumns = backend::columns::SalesReturnItems;

} // namespace

QCoro::Task<QList<records::Party>> fetchReturnCustomers(QString companyId)
{
    backend::Query query = backend::backend().from(backend::columns::Parties::table);
    query.select(QStringLiteral("id, party_name, balance"))
        .eq(backend::columns::Parties::companyId, companyId)
        .eq(backend::columns::Parties::partyType, QStringLiteral("Customer"))
        .order(backend::columns::Parties::partyName, false, false);
    auto queryTask = query.execute();
    const backend::Records rows = co_await queryTask;
    QList<records::Party> customers;
    customers.reserve(rows.size());
    for (const backend::Record &row : rows)
        customers.append(records::Party::offeredFrom(row));
    co_return customers;
}

QCoro::Task<backend::Records> fetchReturnCatalogue(QString companyId)
{
    backend::Query query = backend::backend().from(backend::columns::Items::table);
    query.select(QStringLiteral("*"))
        .eq(backend::columns::Items::companyId, companyId)
        .order(backend::columns::Items::name);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<backend::Records> fetchReturnBatches(QString itemId)
{
    backend::Query query = backend::backend().from(backend::columns::Batches::table);
    query.select(QStringLiteral("*"))
        .eq(backend::columns::Batches::itemId, itemId)
        .order(backend::columns::Batches::createdAt, false);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<SalesReturnDraft> loadSalesReturnDraft(QString returnId)
{
    backend::Query readNote = backend::backend().from(CreditNoteReadColumns::table);
    readNote.select(QStringLiteral("*, parties(id, party_name)")).eq(CreditNoteReadColumns::id, returnId);
    auto readNoteTask = readNote.single();
    const backend::Record note = co_await readNoteTask;

    backend::Query readLines = backend::backend().from(CreditNoteLineReadColumns::table);
    readLines.select(QStringLiteral("*, items(name), batches(batch_no)"))
        .eq(CreditNoteLineReadColumns::returnId, returnId);
    auto readLinesTask = readLines.execute();
    const backend::Records lines = co_await readLinesTask;

    SalesReturnDraft draft;
    draft.returnId = returnId;
    const QJsonValue party = note.value(backend::columns::Parties::table);
    if (party.isObject())
        draft.customer = records::Party::offeredFrom(party.toObject());
    const records::SalesReturn stored = records::SalesReturn::fromRecord(note);
    draft.returnNumber = stored.returnNumber;
    const QDateTime date = QDateTime::fromString(stored.returnDate, Qt::ISODateWithMs);
    draft.returnDate = date.isValid() ? date.toLocalTime() : QDateTime::currentDateTime();
    draft.discount = stored.discountAmount;
    draft.billGstPercent = stored.taxPercentage;
    draft.notes = stored.notes;
    for (const backend::Record &row : lines) {
        const records::SalesReturnItem item = records::SalesReturnItem::fromRecord(row);
        SalesReturnLine l;
        l.itemId = item.itemId.value_or(QString());
        const QString name
            = records::embeddedText(row, backend::columns::Items::table, backend::columns::Items::name);
        l.itemName = name.isEmpty() ? QStringLiteral("-") : name;
        if (item.batchId && !item.batchId->isEmpty())
            l.batchId = item.batchId;
        const QString batchNo = records::embeddedText(
            row, backend::columns::Batches::table, backend::columns::Batches::batchNo);
        l.batchNo = batchNo.isEmpty() ? QStringLiteral("-") : batchNo;
        l.quantity = item.quantity;
        l.salePrice = item.salePrice;
        l.gstRate = item.taxRate;
        l.totalPrice = item.totalAmount.value_or(documents::lineTotal(l.quantity, l.salePrice));
        draft.lines.append(l);
    }
    co_return draft;
}

} // namespace sorvik::sales
