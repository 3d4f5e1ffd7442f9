#pragma once

#include <QString>

namespace sorvik::test {

// Fails loudly when a test would touch the real user's folders: CTest points
// XDG_DATA_HOME and XDG_CONFIG_HOME at a folder of the build tree.
void requireIsolatedHome();

// Path of a file under tests/ in the source tree (fixtures).
QString fixturePath(const QString &relative);

} // namespace sorvik::test
