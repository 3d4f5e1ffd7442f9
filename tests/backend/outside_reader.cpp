// Another program reading the database as a backup script or a database
// browser does: it opens the file read-only, reads a table and closes it,
// again and again, a few milliseconds apart, until it is asked to stop
// (SIGTERM). It prints a line after each read that answered, so the test
// sees how far it has come.
// Usage: outside_reader DATABASE TABLE

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::atomic_bool stopAsked { false };

void askToStop(int)
{
    stopAsked = true;
}

// One open, one read of the table, one close; true when the read answered.
bool readOnce(const char *path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    bool read = false;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The program's checkpoints hold the file for a moment.
        sqlite3_busy_timeout(db, 2000);
        read = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return read;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: outside_reader DATABASE TABLE\n");
        return 2;
    }
    std::signal(SIGTERM, askToStop);
    const std::string sql = std::string("SELECT count(*) FROM \"") + argv[2] + "\"";
    while (!stopAsked) {
        if (readOnce(argv[1], sql)) {
            std::puts("read");
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
