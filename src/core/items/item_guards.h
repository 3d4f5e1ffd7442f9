#pragma once

#include "backend/query.h"
#include "core/session.h"

#include <QDate>
#include <QString>

// What every write of items and batches asks first: the staff member's
// inventory right for the action (42501, worded as the screens word it),
// and rows the item fields accept (23514). Both throw BackendError before
// anything is written.
namespace sorvik::items {

// "create" (Add Product, a batch added, the import), "edit" (an item's
// details, a batch, the bulk edit) or "delete" (items and batches, and the
// undo that puts one back).
void requireInventoryAccess(const Session &session, const QString &action);

// Throws the refusal of a text beyond its column (22001, by its length
// before anything else), then of itemRowProblem / batchRowProblem, if any.
void refuseItemRow(const backend::Record &row, bool isNew);
void refuseBatchRow(const backend::Record &row, const QDate &today);

} // namespace sorvik::items
