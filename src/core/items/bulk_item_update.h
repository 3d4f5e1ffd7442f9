#pragma once

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace sorvik::items {

// Sets one column to one value on every item named, in one transaction
// (again whole after a conflict with another machine): all the items change
// or none does. Ids that match no row (deleted elsewhere) count as done.
// Failures throw BackendError.
QCoro::Task<void> setOnItems(QStringList itemIds, QString column, QJsonValue value);

} // namespace sorvik::items
