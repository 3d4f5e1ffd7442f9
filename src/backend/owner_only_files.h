#pragma once

#include <QString>

#include <optional>

namespace sorvik::backend {

// The data folder holds password and session digests and all business data,
// so only its owner may read it: folders 0700, files 0600, whatever the umask.

// Creates the folder (and missing parents) and leaves it 0700. False when it
// cannot be created or restricted; `problem` then says why (the system's own
// words: "No space left on device", "Read-only file system"). An existing
// folder inside one of the user's own (see leaveUsersFolderAlone) keeps its mode.
bool makeOwnerOnlyFolder(const QString &path, QString *problem = nullptr);
// Marks a folder the user chose and that was there before the program:
// its own mode and the modes of what is already in it are the user's
// business. The program's own files in it are still restricted, and what
// the program makes in it is made owner-only.
void leaveUsersFolderAlone(const QString &folder);
bool isInsideUsersFolder(const QString &path);
// Leaves an existing regular file 0600; anything else (a folder, a link) is
// left alone and gives false.
bool restrictToOwner(const QString &filePath);
// Restricts the folder and everything under it that an older run or a copy
// by hand left open: folders 0700, regular files 0600. Links are not followed.
void tightenOwnerOnlyTree(const QString &folder);
// The data folder itself and what the program keeps in it (the database and
// its WAL files, preferences, lock, storage/ and outbox/), nothing else: the
// folder may be one the user chose that holds other things too. In a folder
// marked with leaveUsersFolderAlone only the program's own files.
void tightenDataFolder(const QString &dataDir);
// The database or one of its companion files (WAL, shared memory, journal)
// that is a link, if any: a link could lead the writes, and the owner-only
// mode, elsewhere, so connections open the database only as the files it is.
std::optional<QString> linkedDatabaseFile(const QString &databasePath);

} // namespace sorvik::backend
