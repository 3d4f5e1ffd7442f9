#pragma once

namespace sorvik::test {

// A disk that fills up when told, under SQLite files opened while it lives:
// the default file system of SQLite with writes answered as a full disk
// answers them (SQLITE_FULL) while full. Make it before the backend opens
// its database; the database stays as the last write that fitted left it.
// Files opened meanwhile keep working after it goes, never full again.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    void setFull(bool full);
};

} // namespace sorvik::test
