#pragma once

#include <QString>

#include <optional>

namespace sorvik {

// The number proposed after the newest document's number: "<prefix>-<n>".
// When the newest starts with "<prefix>-", n follows the digits right after
// it; otherwise the last run of digits counts, so digits inside a prefix
// (GST24) never repeat a number. n is never below startNo; a run too long for
// 64 bits counts as 0.
// The number a stored document's number reads as by the rules above, or
// none when it has no digits or they are unreadable.
std::optional<qint64> documentNumberValue(const QString &prefix, const QString &number);

QString nextDocumentNumber(const QString &prefix, qint64 startNo, const std::optional<QString> &newest);

} // namespace sorvik
