#pragma once

#include "backend/query.h"

#include <QJsonArray>

namespace sorvik::backend {

// Checks every backend runs on a finished query before it reaches storage:
// an update or delete must carry a filter (one forgotten `.eq()` would
// otherwise change every row of the table), and the filters' text must be
// valid UTF-16 (a lone surrogate would be stored as "?"). The rows written
// are checked as each backend measures them for their columns
// (requireWithinLimits, with requireValidText). Throws BackendError.
void checkQuerySpec(const QuerySpec &spec);

// Refuses a value of `column` that holds text which is not valid UTF-16: a
// text, or a text within an array or object.
void requireValidText(const QString &table, const QString &column, const QJsonValue &value);

// A firstPer() select split in two: the values of its key's in() filter,
// and the filters every value's look-up shares.
struct FirstPerKey
{
    QString column;
    QJsonArray keys;
    QList<Filter> others;

    // key = value, on its own.
    Filter keyIs(const QJsonValue &key) const;
    // Each value's own filters: key = value, then the others.
    QList<QList<Filter>> lookUps() const;
};
FirstPerKey splitFirstPer(const QuerySpec &spec);

} // namespace sorvik::backend
