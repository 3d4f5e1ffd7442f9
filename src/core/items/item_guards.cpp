/*
 * Stops a write of an item or batch by throwing, either for a missing right or for a row that does
 * not fit. The rules for the rows live in item_fields; here their refusal text becomes a
 * BackendError with a code. Callers run these checks before they open a transaction, so a refusal
 * leaves nothing to undo.
 */
#include "core/items/item_guards.h"

#include "backend/backend_error.h"
#include "backend/schema/item_columns.h"
#include "backend/text_length_check.h"
#include "core/items/item_fields.h"
#include "core/permission_check.h"
#include "core/permission_names.h"

namespace sorvik::items {

namespace {

// 23514: the database's code for a row its checks refuse.
void refuse(const std::optional<QString> &problem)
{
    if (problem)
        throw backend::BackendError(*problem, QStringLiteral("23514"));
}

} // namespace

void requireInventoryAccess(const Session &session, const QString &action)
{
    // Any action other than create or edit is worded as a delete, so a further action needs its
    // own branch here.
    const QString what = action == permission::action::create ? QStringLiteral("add items")
        : action == permission::action::edit                  ? QStringLiteral("edit items")
                                                              : QStringLiteral("delete items");
    requireAccess(session, permission::area::inventory, action, noPermissionTo(what));
}

void refuseItemRow(const backend::Record &row, bool isNew)
{
    backend::refuseLongTexts(backend::columns::Items::table, row);
    refuse(itemRowProblem(row, isNew));
}

void refuseBatchRow(const backend::Record &row, const QDate &today)
{
    backend::refuseLongTexts(backend::columns::Batches::table, row);
    refuse(batchRowProblem(row, today));
}

} // namespace sorvik::items
