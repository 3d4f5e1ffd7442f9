#pragma once

#include "backend/backend_error.h"
#include "backend/query.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QStringList>

#include <optional>

// Writes of new items (Add Product, the spreadsheet import) and of the
// product list's bulk edit. Each opens its own transaction (run again whole
// after a conflict with another machine) and refuses with nothing written:
// a staff member without the inventory right (42501), a row the item
// fields refuse (23514, item_fields.h). Stock is never among the columns:
// the stock owner (core/stock_movements.h) sets it.
namespace sorvik::items {

// Inserts a new item and its batches (each given its `item_id` here), then
// lets the stock owner set the item's stock to the sum of its batches.
// Returns the new item's id.
QCoro::Task<QString> createItem(Session session, backend::Record item, backend::Records batches);

// What an import does with a row whose name the company already holds
// (compared without case).
enum class HeldName {
    KeptOut, // the row is left out
    StockAdded, // the row's batch goes to the product already held
};

struct ImportedItem
{
    enum class Kind { Made, StockAdded, KeptOut };
    Kind kind = Kind::KeptOut;
    QString itemId; // the new or the existing product; "" when kept out
};

// One imported product of the company with its batch, in one transaction.
// A name already held makes no second product: the batch goes to the
// product already held (the oldest of that name) when `held` says so and
// there is a batch, else the row is kept out. Stock the product held
// outside batches first becomes its "OPENING" batch.
QCoro::Task<ImportedItem> importItem(Session session, QString companyId, backend::Record item,
    std::optional<backend::Record> batch, HeldName held);

// The oldest product of the company with this name, compared without case
// and trimmed, or "" when it holds none.
QCoro::Task<QString> heldItemId(QString name, QString companyId);

// The columns the bulk edit may set on many items at once.
bool isBulkEditColumn(const QString &column);

// Sets `column` to `value` on every item named, in one transaction: all
// the items change or none does, and the first failure is given back. A
// column outside isBulkEditColumn(), a value its field refuses or a staff
// member without the right are refused (thrown) before anything is written.
QCoro::Task<std::optional<backend::BackendError>> updateItemsColumn(
    Session session, QStringList ids, QString column, QJsonValue value);

} // namespace sorvik::items
