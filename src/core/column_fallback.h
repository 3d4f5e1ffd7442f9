#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// Writing a row to a database that may be older than the program: a column
// it does not know yet is dropped from the write instead of failing it.
namespace sorvik {

// The write gave up after dropping its limit of columns: the row was not
// written.
class ColumnFallbackExhausted : public std::runtime_error
{
public:
    explicit ColumnFallbackExhausted(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// The column a refused write names: "column 'X'" first, else "'X' column".
std::optional<QString> refusedColumn(const QString &message);

// One attempt at the write with these values; throws BackendError when refused.
using WriteAttempt = std::function<QCoro::Task<void>(backend::Record)>;

// Writes `values`, dropping each column the database refuses by name and
// trying again. After `limit` columns dropped the row was not written: that
// is a ColumnFallbackExhausted naming `what`, never a silent success. A refusal that
// names no column of the values is passed on as it came.
QCoro::Task<void> writeWithColumnFallback(
    backend::Record values, int limit, WriteAttempt attempt, QString what);

} // namespace sorvik
