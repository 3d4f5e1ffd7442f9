/*
 * Syncs the database and its side files before asking the kernel to drop their pages, since dirty
 * pages stay cached; length 0 reaches the file's end.
 */
#include "support/page_cache.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace sorvik::bench {

void dropFromPageCache(const QString &databasePath)
{
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        const int file = ::open(QFile::encodeName(databasePath + suffix).constData(), O_RDONLY);
        if (file < 0)
            continue;
        ::fdatasync(file);
        ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
        ::close(file);
    }
}

} // namespace sorvik::bench
