/*
 * Sends diagnostics to the "sorvik" logging category, errors as warnings, with noquote keeping the
 * text free of added quotes.
 */
#include "core/debug_log.h"

#include <QDebug>
#include <QLoggingCategory>

namespace sorvik {

Q_LOGGING_CATEGORY(lcSorvik, "sorvik")

void logError(const QString &context, const QString &error)
{
    qCWarning(lcSorvik).noquote() << context + error;
}

void logInfo(const QString &text)
{
    qCInfo(lcSorvik).noquote() << text;
}

} // namespace sorvik
