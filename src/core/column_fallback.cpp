/*
 * Repeats a write, each time without the column the last refusal named, until it succeeds, a
 * refusal names nothing that can be removed, or the limit of dropped columns is reached. The name
 * is read out of the error text and taken from a local copy of the row.
 */
#include "core/column_fallback.h"

#include "backend/backend_error.h"
#include "core/debug_log.h"

#include <QRegularExpression>

namespace sorvik {

ColumnFallbackExhausted::ColumnFallbackExhausted(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

std::optional<QString> refusedColumn(const QString &message)
{
    static const QRegularExpression quotedAfter(QStringLiteral("column '([^']+)'"));
    static const QRegularExpression quotedBefore(QStringLiteral("'([^']+)' column"));
    for (const QRegularExpression *pattern : { &quotedAfter, &quotedBefore }) {
        const QRegularExpressionMatch match = pattern->match(message);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

QCoro::Task<void> writeWithColumnFallback(
    backend::Record values, int limit, WriteAttempt attempt, QString what)
{
    backend::Record copy = values;
    int dropped = 0;
    while (true) {
        std::optional<backend::BackendError> refusal;
        try {
            QCoro::Task<void> writing = attempt(copy);
            co_await writing;
            co_return;
        } catch (const backend::BackendError &e) {
            refusal = e;
        }
        const std::optional<QString> column = refusedColumn(refusal->message());
        // A column already dropped is no longer in the copy, so a second refusal naming it ends
        // the loop here.
        if (!column || !copy.contains(*column))
            throw *refusal;
        copy.remove(*column);
        ++dropped;
        logInfo(QStringLiteral("Write of %1 retried without column %2").arg(what, *column));
        // With a limit of 2 the write is tried at most twice: the second drop throws before a
        // third attempt.
        if (dropped >= limit)
            throw ColumnFallbackExhausted(
                QStringLiteral("%1 was not saved: the database refused %2 of its columns")
                    .arg(what)
                    .arg(dropped));
    }
}

} // namespace sorvik
