/*
 * Puts a thin SQLite file system in front of the default one, so that writes can be refused on
 * demand. The constructor makes it the default; files opened from then on pass through
 * wrappedOpen, which gives SQLite our method table and keeps the real file right behind our own
 * part. The methods find that real file with realOf() and pass the call on, and only the write
 * looks at g_full first. The switch is global, so it acts on all files opened this way at once.
 */
#include "support/full_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace sorvik::test {

namespace {

// Atomic because SQLite writes on whichever thread uses the connection, while the test may set it
// from another.
std::atomic<bool> g_full { false };

// A file of ours: its methods, then the real file as the default system
// opened it.
struct WrappedFile
{
    sqlite3_file base;
    // The first byte after this struct. It belongs to the same allocation only because the file
    // system's szOsFile asks for both sizes: with 8 bytes here and 120 for the real file, SQLite
    // reserves 128 and the real file starts at byte 8.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<WrappedFile *>(file)->real();
}

int wrappedWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    // Refused before the real file is touched, so not even a part of the data is written.
    if (g_full.load())
        return SQLITE_FULL;
    sqlite3_file *real = realOf(file);
    return real->pMethods->xWrite(real, data, amount, offset);
}

// Every other method as the real file has it.
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file *f) {
        sqlite3_file *real = realOf(f);
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    },
    [](sqlite3_file *f, void *d, int n, sqlite3_int64 o) {
        return realOf(f)->pMethods->xRead(realOf(f), d, n, o);
    },
    wrappedWrite,
    [](sqlite3_file *f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
    [](sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
    [](sqlite3_file *f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
    [](sqlite3_file *f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
    [](sqlite3_file *f, int *out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
    [](sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
    },
    [](sqlite3_file *f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    },
    [](sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
    [](sqlite3_file *f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); },
    [](sqlite3_file *f, sqlite3_int64 o, int n, void **out) {
        return realOf(f)->pMethods->xFetch(realOf(f), o, n, out);
    },
    [](sqlite3_file *f, sqlite3_int64 o, void *p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); },
};

sqlite3_vfs *g_real = nullptr;

int wrappedOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *wrapped = reinterpret_cast<WrappedFile *>(file);
    // SQLite does not promise zeroed memory, and the test of pMethods below must read null if the
    // real open fails before setting it.
    std::memset(wrapped->real(), 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, wrapped->real(), flags, outFlags);
    // SQLite closes a file whose pMethods is set even when its open failed, so ours must be set
    // exactly when the real one is.
    wrapped->base.pMethods = wrapped->real()->pMethods ? &kMethods : nullptr;
    return rc;
}

// Made once and never freed: a connection keeps its file system for the
// files it opens later (a log, a journal).
sqlite3_vfs *wrappingVfs()
{
    static sqlite3_vfs vfs = [] {
        // Looked up before ours is registered; afterwards the default could be this wrapper, which
        // would then call itself. The copy keeps the real system's other functions, such as those
        // that delete files or find full paths.
        g_real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs made = *g_real;
        made.pNext = nullptr;
        made.zName = "sorvik-full-disk";
        made.szOsFile = int(sizeof(WrappedFile)) + g_real->szOsFile;
        made.xOpen = wrappedOpen;
        return made;
    }();
    return &vfs;
}

} // namespace

FullDisk::FullDisk()
{
    // The 1 makes it the default, which affects only connections opened later without naming a
    // file system.
    sqlite3_vfs_register(wrappingVfs(), 1);
}

FullDisk::~FullDisk()
{
    // The switch goes off first, so files that are still open can write again. The wrapper stays
    // registered, as their connections still point to it.
    g_full = false;
    sqlite3_vfs_register(g_real, 1);
}

void FullDisk::setFull(bool full)
{
    g_full = full;
}

} // namespace sorvik::test
