#pragma once

#include <QString>

namespace sorvik::backend {

// The data folder holds password and session digests and all business data,
// so only its owner may read it: folders 0700, files 0600, whatever the umask.

// Creates the folder (and missing parents) and leaves it 0700. False when it
// cannot be created or restricted.
bool makeOwnerOnlyFolder(const QString &path);
// Leaves an existing file 0600.
bool restrictToOwner(const QString &filePath);
// Restricts the folder and everything under it that an older run or a copy
// by hand left open: folders 0700, regular files 0600. Links are not followed.
void tightenOwnerOnlyTree(const QString &folder);
// The data folder itself and what the program keeps in it (the database and
// its WAL files, preferences, lock, storage/ and outbox/), nothing else: the
// folder may be one the user chose that holds other things too.
void tightenDataFolder(const QString &dataDir);

} // namespace sorvik::backend
