#pragma once

#include <QString>

namespace sorvik::update {

// True when `latest` is a newer version than `current`. Each text is split at
// "."; every part keeps its digits only (none = 0), missing parts count as 0,
// and the first differing part decides: "1.0.19.1" is newer than "1.0.19",
// "1.0" is not newer than "1.0.0", "v2.0-beta" reads as 2.0.
bool isNewerVersionThan(const QString &latest, const QString &current);

// The part of a product version before its first "+": "1.0.19+20" -> "1.0.19".
QString versionBeforeBuild(const QString &fullVersion);

// The running program's version as the update check compares it.
QString runningVersion();

} // namespace sorvik::update
