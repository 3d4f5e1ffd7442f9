#include "core/items/catalogue_reads.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/select_list.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace sorvik::items {

namespace {

QCoro::Task<backend::Records> answerOf(backend::Query query)
{
    auto queryTask = query.execute();
    const backend::Records rows = co_await queryTask;
    co_return rows;
}

// Records made on another thread, or what stopped them.
template <typename Record> struct TypedRecords
{
    QList<Record> records;
    std::exception_ptr failure;
};

// The rows `query` answers, each made a record by `typed`. A whole catalogue
// takes tens of milliseconds to read into records: that runs off the
// window's thread, which stays free to paint and take keys meanwhile.
template <typename Record>
QCoro::Task<QList<Record>> typedRows(backend::Query query, Record (*typed)(QJsonObject))
{
    backend::Records rows;
    {
        // Ends here with the query, so nothing keeps the backend while the
        // records are made (a backend closing meanwhile ends at once).
        QCoro::Task<backend::Records> answering = answerOf(std::move(query));
        rows = co_await answering;
    }
    QFuture<TypedRecords<Record>> making = QtConcurrent::run([rows, typed] {
        TypedRecords<Record> made;
        try {
            made.records.reserve(rows.size());
            for (const backend::Record &row : rows)
                made.records.append(typed(row));
        } catch (...) {
            made.failure = std::current_exception();
        }
        return made;
    });
    TypedRecords<Record> made = co_await making;
    if (made.failure)
        std::rethrow_exception(made.failure);
    co_return std::move(made.records);
}

// Older rows keep the HSN code under another name; the pickers only show
// it, so it is read from wherever it is.
records::Item catalogueItem(QJsonObject row)
{
    records::Item item = records::Item::fromRecord(row);
    item.hsnCode = records::itemHsn(row);
    return item;
}

records::Batch itemBatch(QJsonObject row)
{
    return records::Batch::fromRecord(row);
}

} // namespace

QCoro::Task<QList<records::Item>> fetchCatalogue(QString companyId)
{
    backend::Query query = backend::backend().from(backend::columns::Items::table);
    query.select(QStringLiteral("*"))
        .eq(backend::columns::Items::companyId, companyId)
        .order(backend::columns::Items::name);
    return typedRows(std::move(query), catalogueItem);
}

QCoro::Task<QList<records::Batch>> fetchItemBatches(QString itemId, BatchChoice choice)
{
    backend::Query query = backend::backend().from(backend::columns::Batches::table);
    query.select(QStringLiteral("*")).eq(backend::columns::Batches::itemId, itemId);
    if (choice == BatchChoice::InStock)
        query.gt(backend::columns::Batches::batchStock, 0);
    query.order(backend::columns::Batches::createdAt, false, false);
    return typedRows(std::move(query), itemBatch);
}

QCoro::Task<QList<records::Party>> fetchOfferedParties(QString companyId, QString partyType)
{
    backend::Query query = backend::backend().from(backend::columns::Parties::table);
    using backend::columns::Parties;
    query.select(backend::selectList({ Parties::id, Parties::partyName, Parties::balance }))
        .eq(backend::columns::Parties::companyId, companyId)
        .eq(backend::columns::Parties::partyType, partyType)
        .order(backend::columns::Parties::partyName, false, false);
    return typedRows(std::move(query), records::Party::offeredFrom);
}

} // namespace sorvik::items
