#pragma once

#include "backend/embedded/sqlite_database.h"
#include "backend/schema.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace sorvik::backend::embedded {

// How values cross between JSON and SQLite, by column kind.
//
// Timestamps: stored as "YYYY-MM-DDTHH:MM:SS.mmm", followed by "Z" when the
// value came with a zone (converted to UTC first). Text without a zone is kept
// as the client sent it (only padded to milliseconds), which is what the
// hosted database does with its UTC session: the digits the user picked are
// the digits stored and returned, so a bill dated 10:00 local reads back as
// 10:00. Both forms therefore sit on one UTC-wall-clock line and compare as
// text; the "Z" is ignored in comparisons (see timestampBound). Fractions
// beyond milliseconds are dropped. A date-only value means its midnight.
//
// Dates: stored as "YYYY-MM-DD"; any ISO date-time given for a date keeps its
// date part, as Postgres casts it.

// The canonical stored text of an ISO timestamp, or nullopt when it is none.
std::optional<QString> normaliseTimestamp(const QString &text);
// The "YYYY-MM-DD" of an ISO date or date-time, or nullopt.
std::optional<QString> normaliseDate(const QString &text);
// Now, in UTC: "YYYY-MM-DDTHH:MM:SS.mmmZ".
QString nowTimestamp();

// A JSON value as stored in the column; throws BackendError (22P02, 22007)
// when it does not fit the column's kind. Null stays null.
SqlValue toStoredValue(const ColumnDef &column, const QJsonValue &value);
// The stored value read back as the hosted service returns it.
QJsonValue toJsonValue(ColumnKind kind, const SqlRow &row, int index);

} // namespace sorvik::backend::embedded
