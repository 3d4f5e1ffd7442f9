#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace sorvik::backend::embedded {

// Looks at an existing database file before anything opens it for writing:
// something other than a file in its place, an empty file (a fresh start
// would silently replace the business's data), a file SQLite does not
// recognise, or one whose quick check finds damage. Reads only; the file is
// left byte for byte as it was. A missing file passes (a first start).
// Throws BackendError with code "database_unusable" and the reason. Runs
// before any connection of the program opens the file: it reads the
// file's header and the log beside it itself (README.md says why only then).
void checkExistingDatabase(const QString &path);

// The part of that check start-up waits for, which costs the same at any
// size: the file itself, a header SQLite recognises, a readable schema and
// the quick check of the small tables (companies, their users, settings and
// kept totals). Gives the schema version the file holds (0 for a missing
// file). Reads only; throws as checkExistingDatabase does, and runs when it
// may.
int checkDatabaseQuickly(const QString &path);

// The quick check of the whole file on a read-only connection of its own,
// for a background thread: what it reported, empty when all is well. Reads
// only. Raising `stop` ends it early (the program is closing and must not
// wait for a read of the whole file) with wholeCheckStopped().
QString wholeDatabaseProblems(const QString &path, const std::atomic_bool *stop = nullptr);

// How far the log beside the file may grow while the full check reads:
// it reads one snapshot, and no checkpoint can start the log again until
// it lets go.
inline constexpr qint64 kCheckLogGrowth = 32 * 1024 * 1024;

// The full check for the background once the program runs: the quick check,
// then SQLite's integrity check, which also finds rows their indexes
// disagree with. What it found starts with the damaged tables' names
// ("damaged tables: a, b; found: ..."), empty when all is well. Reads only;
// `stop` as above. While `userWork` (the program's own reads and writes
// queued or running) is above zero it pauses between its steps, so that
// they need not share the disk and the processor with it. When the log
// beside the file grows by `logGrowth` bytes during one of its two checks,
// it gives way: it lets go of its snapshot, so that the writer's next
// checkpoint starts the log again, waits until the program's work has
// paused, and runs that check again from its start.
QString fullDatabaseProblems(const QString &path, const std::atomic_bool *stop = nullptr,
    const std::atomic<int> *userWork = nullptr, qint64 logGrowth = kCheckLogGrowth);

// A check stopped before it ended (the program is closing): no damage found,
// and no pass either.
QString wholeCheckStopped();

} // namespace sorvik::backend::embedded
