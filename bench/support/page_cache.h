#pragma once

#include <QString>

namespace sorvik::bench {

// Asks the kernel to forget the cached pages of the database file and its
// WAL, as after a reboot: the next read comes from the disk. Clean pages
// only, which a closed database's are.
void dropFromPageCache(const QString &databasePath);

} // namespace sorvik::bench
