#include "features/sales/returns/sales_return_loader.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

QCoro::Task<backend::Records> fetchReturnCustomers(QString companyId)
{
    backend::Query query = backend::backend().from(QStringLiteral("parties"));
    query.select(QStringLiteral("id, party_name, balance"))
        .eq(QStringLiteral("company_id"), companyId)
        .eq(QStringLiteral("party_type"), QStringLiteral("Customer"))
        .order(QStringLiteral("party_name"), false, false);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<backend::Records> fetchReturnCatalogue(QString companyId)
{
    backend::Query query = backend::backend().from(QStringLiteral("items"));
    query.select(QStringLiteral("*"))
        .eq(QStringLiteral("company_id"), companyId)
        .order(QStringLiteral("name"));
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<backend::Records> fetchReturnBatches(QString itemId)
{
    backend::Query query = backend::backend().from(QStringLiteral("batches"));
    query.select(QStringLiteral("*"))
        .eq(QStringLiteral("item_id"), itemId)
        .order(QStringLiteral("created_at"), false);
    auto queryTask = query.execute();
    co_return co_await queryTask;
}

QCoro::Task<SalesReturnDraft> loadSalesReturnDraft(QString returnId)
{
    backend::Query readNote = backend::backend().from(QStringLiteral("sales_returns"));
    readNote.select(QStringLiteral("*, parties(id, party_name)")).eq(QStringLiteral("id"), returnId);
    auto readNoteTask = readNote.single();
    const backend::Record note = co_await readNoteTask;

    backend::Query readLines = backend::backend().from(QStringLiteral("sales_return_items"));
    readLines.select(QStringLiteral("*, items(name), batches(batch_no)"))
        .eq(QStringLiteral("return_id"), returnId);
    auto readLinesTask = readLines.execute();
    const backend::Records lines = co_await readLinesTask;

    SalesReturnDraft draft;
    draft.returnId = returnId;
    const QJsonValue party = note.value(QStringLiteral("parties"));
    if (party.isObject()) {
        const QJsonObject embedded = party.toObject();
        draft.customer = QJsonObject { { QStringLiteral("id"), embedded.value(QStringLiteral("id")) },
            { QStringLiteral("party_name"), embedded.value(QStringLiteral("party_name")) } };
    }
    draft.returnNumber = records::textOf(note.value(QStringLiteral("return_number")));
    const QDateTime date
        = QDateTime::fromString(records::textOf(note.value(QStringLiteral("return_date"))), Qt::ISODateWithMs);
    draft.returnDate = date.isValid() ? date.toLocalTime() : QDateTime::currentDateTime();
    draft.discount = records::moneyField(note, QStringLiteral("discount_amount"));
    draft.billGstPercent = records::decimalField(note, QStringLiteral("tax_percentage"));
    draft.notes = records::textOf(note.value(QStringLiteral("notes")));
    for (const backend::Record &line : lines) {
        SalesReturnLine l;
        l.itemId = records::textOf(line.value(QStringLiteral("item_id")));
        const QString name = records::embeddedText(line, QStringLiteral("items"), QStringLiteral("name"));
        l.itemName = name.isEmpty() ? QStringLiteral("-") : name;
        const QString batchId = records::textOf(line.value(QStringLiteral("batch_id")));
        if (!batchId.isEmpty())
            l.batchId = batchId;
        const QString batchNo = records::embeddedText(line, QStringLiteral("batches"), QStringLiteral("batch_no"));
        l.batchNo = batchNo.isEmpty() ? QStringLiteral("-") : batchNo;
        l.quantity = records::decimalField(line, QStringLiteral("quantity"));
        l.salePrice = records::decimalField(line, QStringLiteral("sale_price"));
        l.gstRate = records::decimalField(line, QStringLiteral("tax_rate"));
        l.totalPrice = records::optionalMoneyField(line, QStringLiteral("total_amount"))
                           .value_or(lineTotal(l.quantity, l.salePrice));
        draft.lines.append(l);
    }
    co_return draft;
}

} // namespace sorvik::sales
