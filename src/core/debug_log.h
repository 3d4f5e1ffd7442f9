#pragma once

#include <QString>

// Diagnostics go to the console only; there is no log file. Never pass a
// secret (key, token, password, PIN) to these.
namespace sorvik {

// One line made of a context text and the error, e.g.
// logError("Error fetching owned companies: ", error.toString()).
void logError(const QString &context, const QString &error);

void logInfo(const QString &text);

} // namespace sorvik
