#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace sorvik::settings {

// A failure the settings code raises itself; screens show it as
// "Error: Exception: <message>".
class SettingsFailure : public std::runtime_error
{
public:
    explicit SettingsFailure(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// The column a refused write names: "column 'X'" first, else "'X' column".
std::optional<QString> refusedColumn(const QString &message);

// One attempt at the write with these values; throws BackendError when refused.
using WriteAttempt = std::function<QCoro::Task<void>(backend::Record)>;

// Writes `values`, dropping each column the database refuses by name and
// trying again. After `limit` columns dropped the row was not written: that
// is a SettingsFailure naming `what`, never a silent success. A refusal that
// names no column of the values is passed on as it came.
QCoro::Task<void> writeWithColumnFallback(backend::Record values, int limit, WriteAttempt attempt, QString what);

// The limits: the company row may lose 12 columns, a settings row 8.
inline constexpr int kCompanyFallbackLimit = 12;
inline constexpr int kSettingsFallbackLimit = 8;

} // namespace sorvik::settings
