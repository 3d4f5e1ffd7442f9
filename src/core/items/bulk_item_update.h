#pragma once

#include "core/session.h"
#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace sorvik::items {

// Throws the refusal of a bulk edit before anything is written: a column
// outside isBulkEditColumn(), a staff member without the inventory edit
// right, a value the column's field refuses.
void refuseBulkEdit(const Session &session, const QString &column, const QJsonValue &value);

// Sets one column to one value on every item named, in one transaction
// (again whole after a conflict with another machine): all the items change
// or none does. Ids that match no row (deleted elsewhere) count as done.
// refuseBulkEdit() runs first. Failures throw BackendError.
QCoro::Task<void> setOnItems(Session session, QStringList itemIds, QString column, QJsonValue value);

} // namespace sorvik::items
