#include "backend/embedded/database_check.h"

#include "backend/backend_error.h"
#include "backend/owner_only_files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtEndian>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include <sqlite3.h>

namespace sorvik::backend::embedded {

namespace {

[[noreturn]] void unusable(const QString &path, const QString &reason)
{
    throw BackendError(QStringLiteral("The database %1 cannot be used: %2").arg(path, reason),
        QStringLiteral("database_unusable"), reason);
}

// The tables whose size does not grow with the history: checked before the
// program starts, whatever the size of the file.
const char *const kSmallTables[] = {
    "companies",
    "company_users",
    "bill_settings",
    "purchase_settings",
    "sales_settings",
    "tax_settings",
    "print_settings",
    "dashboard_settings",
    "fund_entry_totals",
    "party_payment_status_totals",
    "party_payment_kind_totals",
};

// How long a read of the check waits out the writer's brief locks.
constexpr int kBusyWaitMs = 30000;

// A read-only connection (which never writes back the WAL) running
// statements that answer lines of text.
class ReadOnlyCheck
{
public:
    explicit ReadOnlyCheck(const QString &path)
    {
        m_rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (m_rc != SQLITE_OK) {
            fail();
            return;
        }
        // A read that starts while the writer restarts the log meets a lock
        // for a moment: that is a wait, not a damaged file.
        sqlite3_busy_timeout(m_db, kBusyWaitMs);
    }
    ~ReadOnlyCheck()
    {
        if (m_watcher.joinable()) {
            m_watcher.request_stop();
            m_watcher.join();
        }
        sqlite3_close_v2(m_db);
    }
    ReadOnlyCheck(const ReadOnlyCheck &) = delete;
    ReadOnlyCheck &operator=(const ReadOnlyCheck &) = delete;

    // The statement's first column, row by row; nothing once a step failed.
    QStringList lines(const QByteArray &sql)
    {
        QStringList answer;
        if (!m_problems.isEmpty())
            return answer;
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(statement);
            if (rc != SQLITE_ROW)
                break;
            const auto *line = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            answer << QString::fromUtf8(line ? line : "");
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_OK && rc != SQLITE_DONE && !m_gaveWay) {
            m_rc = rc;
            fail();
        }
        return answer;
    }

    // Interrupts the running statement once `stop` is raised; and, given a
    // log (`walPath`), once the log has grown by `logGrowth` bytes under the
    // snapshot of a quickCheck, which then runs again (see there). A watcher
    // thread does it: SQLite's whole-file check is one long step that only
    // an interrupt from outside ends.
    void watch(const std::atomic_bool *stop, const QString &walPath = {}, qint64 logGrowth = 0)
    {
        if (!m_db)
            return;
        m_stop = stop;
        if (!walPath.isEmpty() && logGrowth > 0) {
            m_wal = QFile::encodeName(walPath).toStdString();
            m_logGrowth = logGrowth;
        }
        m_watcher = std::jthread([this](std::stop_token checkDone) {
            // Wakes at once when the check ends, else looks every 20 ms.
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            while (!checkDone.stop_requested()) {
                if (wake.wait_for(
                        lock, checkDone, std::chrono::milliseconds(20), [this] { return stopping(); })) {
                    sqlite3_interrupt(m_db);
                    return;
                }
                if (logOutgrown())
                    sqlite3_interrupt(m_db);
            }
        });
    }

    // Pauses the running statement between its steps while `work` is above
    // zero; `stop` ends the pause (and the statement), and so does giving
    // way to the log.
    void stepAsideFor(const std::atomic<int> *work)
    {
        if (!m_db || !work)
            return;
        m_work = work;
        constexpr int kStepsBetweenLooks = 256;
        sqlite3_progress_handler(m_db, kStepsBetweenLooks, &ReadOnlyCheck::waitWhileBusy, this);
    }

    // The lines of a quick check that are not "ok". A check that gave way
    // to the log is run again from its start once the program's work has
    // paused; what the interrupted one answered counts for nothing.
    void quickCheck(const QByteArray &sql)
    {
        QStringList answer;
        for (;;) {
            m_logAtStart = logSize();
            m_gaveWay = false;
            m_checking = true;
            answer = lines(sql);
            m_checking = false;
            if (!m_gaveWay)
                break;
            answer.clear();
            if (!awaitPause())
                break;
        }
        for (const QString &line : std::as_const(answer)) {
            if (line != QLatin1String("ok"))
                m_problems << line;
        }
    }

    QString problems() const { return m_problems.join(QStringLiteral("; ")); }
    const QStringList &problemLines() const { return m_problems; }
    bool sound() const { return m_problems.isEmpty(); }

private:
    bool stopping() const { return m_stop && m_stop->load(); }

    // The size of the log beside the file, by `stat` alone: SQLite owns the
    // log and the shared index beside it, and a descriptor of ours closed on
    // either would drop the locks SQLite holds on it for the whole process
    // (README.md). A checkpoint starts the log again from its beginning
    // without making the file smaller, so what the file grew by since the
    // check began is what the check's snapshot kept from being checkpointed.
    qint64 logSize() const
    {
        if (m_wal.empty())
            return 0;
        std::error_code error;
        const auto size = std::filesystem::file_size(m_wal, error);
        return error ? 0 : qint64(size);
    }

    // The log grew too far under the running check's snapshot: time to let
    // go of it (once per run).
    bool logOutgrown()
    {
        if (m_wal.empty() || !m_checking || m_gaveWay || logSize() - m_logAtStart < m_logGrowth)
            return false;
        m_gaveWay = true;
        return true;
    }

    // Until the program's work has paused for a moment (or it is closing);
    // false when it is closing.
    bool awaitPause() const
    {
        constexpr auto kQuiet = std::chrono::milliseconds(200);
        auto quietSince = std::chrono::steady_clock::now();
        while (!stopping()) {
            if (m_work && m_work->load() > 0)
                quietSince = std::chrono::steady_clock::now();
            else if (std::chrono::steady_clock::now() - quietSince >= kQuiet)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    static int waitWhileBusy(void *self)
    {
        const auto *check = static_cast<const ReadOnlyCheck *>(self);
        const auto leaving = [check] { return check->stopping() || check->m_gaveWay; };
        while (check->m_work->load() > 0 && !leaving())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return leaving() ? 1 : 0;
    }

    void fail()
    {
        m_problems << (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                            : QString::fromUtf8(sqlite3_errstr(m_rc)));
    }

    sqlite3 *m_db = nullptr;
    std::jthread m_watcher; // ended and joined before the connection closes
    const std::atomic<int> *m_work = nullptr;
    const std::atomic_bool *m_stop = nullptr;
    // Set before the watcher starts; read by it.
    std::string m_wal;
    qint64 m_logGrowth = 0;
    std::atomic<qint64> m_logAtStart = 0;
    std::atomic_bool m_checking = false;
    std::atomic_bool m_gaveWay = false;
    int m_rc = SQLITE_OK;
    QStringList m_problems;
};

// Reading a WAL database makes its -wal and -shm files; `run` is followed by
// taking away the ones it made, so a refused folder is left as it was found.
template <class Run> auto leavingNoFiles(const QString &path, Run run)
{
    QStringList madeHere;
    for (const QString &suffix : { QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (!QFileInfo::exists(path + suffix))
            madeHere << path + suffix;
    }
    auto result = run();
    for (const QString &file : std::as_const(madeHere)) {
        if (!file.endsWith(QLatin1String("-wal")) || QFileInfo(file).size() == 0)
            QFile::remove(file);
    }
    return result;
}

quint32 bigEndian(const QByteArray &bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// The pages SQLite takes from the log beside the file instead of the file:
// those of the frames up to the last commit whose salts and running checksums
// hold, as SQLite replays them; and the database's size in pages after that
// commit (0 when no commit is there).
struct LoggedPages
{
    QSet<quint32> pages;
    quint32 databasePages = 0;
};

LoggedPages pagesInTheLog(const QString &walPath, quint32 pageSize)
{
    LoggedPages logged;
    QFile wal(walPath);
    if (!wal.open(QIODevice::ReadOnly))
        return logged;
    const QByteArray header = wal.read(32);
    constexpr quint32 kMagicLittle = 0x377f0682;
    if (header.size() < 32 || (bigEndian(header, 0, 4) | 1) != (kMagicLittle | 1)
        || bigEndian(header, 8, 4) != pageSize)
        return logged;
    const bool wordsBigEndian = bigEndian(header, 0, 4) & 1;
    quint32 sum0 = 0;
    quint32 sum1 = 0;
    const auto addToChecksum = [&](const char *data, qsizetype size) {
        for (qsizetype at = 0; at + 8 <= size; at += 8) {
            quint32 x0 = 0;
            quint32 x1 = 0;
            std::memcpy(&x0, data + at, 4);
            std::memcpy(&x1, data + at + 4, 4);
            if (wordsBigEndian) {
                x0 = qFromBigEndian(x0);
                x1 = qFromBigEndian(x1);
            } else {
                x0 = qFromLittleEndian(x0);
                x1 = qFromLittleEndian(x1);
            }
            sum0 += x0 + sum1;
            sum1 += x1 + sum0;
        }
    };
    addToChecksum(header.constData(), 24);
    if (sum0 != bigEndian(header, 24, 4) || sum1 != bigEndian(header, 28, 4))
        return logged;
    QSet<quint32> sinceLastCommit;
    for (;;) {
        const QByteArray frame = wal.read(24 + qint64(pageSize));
        if (frame.size() < 24 + qsizetype(pageSize) || frame.mid(8, 8) != header.mid(16, 8))
            break;
        addToChecksum(frame.constData(), 8);
        addToChecksum(frame.constData() + 24, pageSize);
        if (sum0 != bigEndian(frame, 16, 4) || sum1 != bigEndian(frame, 20, 4))
            break;
        sinceLastCommit.insert(bigEndian(frame, 0, 4));
        if (const quint32 pagesAfterCommit = bigEndian(frame, 4, 4); pagesAfterCommit > 0) {
            logged.pages.unite(sinceLastCommit);
            sinceLastCommit.clear();
            logged.databasePages = pagesAfterCommit;
        }
    }
    return logged;
}

// A file shorter than its pages is sound while every page past its end is
// in the log beside it: what a checkpoint cut short leaves, which SQLite
// reads whole.
bool logHoldsWhatTheFileLacks(const QString &path, quint32 pageSize, qint64 fileSize)
{
    const LoggedPages logged = pagesInTheLog(path + QStringLiteral("-wal"), pageSize);
    for (quint32 page = quint32(fileSize / pageSize) + 1; page <= logged.databasePages; ++page) {
        if (!logged.pages.contains(page))
            return false;
    }
    return logged.databasePages > 0;
}

void checkTheFileItself(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        unusable(path, QStringLiteral("something other than a database file is in its place"));
    if (!info.isReadable())
        unusable(path, QStringLiteral("the file cannot be read"));
    if (info.size() == 0)
        unusable(path, QStringLiteral("the file is empty"));
    // The header says how many pages the file holds (when its counter marks
    // the figure valid): fewer bytes than that is a file cut short. Read
    // here, with the log, before any connection of the program has the
    // file open: from then on SQLite alone opens it (README.md).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unusable(path, QStringLiteral("the file cannot be read"));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return; // SQLite names what it does not recognise
    const quint32 pageSize = bigEndian(header, 16, 2) == 1 ? 65536 : bigEndian(header, 16, 2);
    const quint32 pages = bigEndian(header, 28, 4);
    const bool pagesValid = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (pagesValid && qint64(pages) * pageSize > info.size()
        && !logHoldsWhatTheFileLacks(path, pageSize, info.size()))
        unusable(path,
            QStringLiteral("the file is shorter than its header says (database disk image is malformed)"));
}

// The tables the findings of a check point at, each once.
QStringList damagedTables(ReadOnlyCheck &names, const QStringList &found)
{
    // Findings name an index, a column as table.column, or a b-tree page.
    QHash<QString, QString> tableOfIndex;
    for (const QString &line :
        names.lines("SELECT name || char(9) || tbl_name FROM sqlite_schema WHERE type = 'index'"))
        tableOfIndex.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1, 1));
    static const QRegularExpression indexName(QStringLiteral("index (\\w+)"));
    static const QRegularExpression columnName(QStringLiteral("(?:NULL value|constraint failed) in (\\w+)"));
    static const QRegularExpression pageNumber(QStringLiteral("(?:page|Page) (\\d+)"));
    QStringList tables;
    QSet<qint64> pages;
    const auto add = [&tables](const QString &table) {
        if (!table.isEmpty() && !tables.contains(table))
            tables << table;
    };
    for (const QString &line : found) {
        if (const auto match = indexName.match(line); match.hasMatch())
            add(tableOfIndex.value(match.captured(1), match.captured(1)));
        else if (const auto match = columnName.match(line); match.hasMatch())
            add(match.captured(1));
        else if (const auto match = pageNumber.match(line); match.hasMatch())
            pages.insert(match.captured(1).toLongLong());
    }
    if (!pages.isEmpty()) {
        // One walk of every b-tree; a page in none (lost or free) names nothing.
        QHash<qint64, QString> tableOfPage;
        for (const QString &line : names.lines("SELECT pageno || char(9) || name FROM dbstat"))
            tableOfPage.insert(
                line.section(QLatin1Char('\t'), 0, 0).toLongLong(), line.section(QLatin1Char('\t'), 1, 1));
        for (const qint64 page : std::as_const(pages)) {
            const QString name = tableOfPage.value(page);
            add(tableOfIndex.value(name, name));
        }
    }
    return tables;
}

} // namespace

void checkExistingDatabase(const QString &path)
{
    if (checkDatabaseQuickly(path) == 0 && !QFileInfo::exists(path))
        return;
    const QString problems = wholeDatabaseProblems(path);
    if (!problems.isEmpty())
        unusable(path, problems);
}

int checkDatabaseQuickly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return 0;
    // A link would take the reading (and the log and shared-memory files it
    // makes) to wherever it points, beside a file this check cannot tidy.
    if (const std::optional<QString> link = linkedDatabaseFile(path))
        unusable(
            path, QStringLiteral("%1 is a link; the database is opened only as a regular file").arg(*link));
    checkTheFileItself(path);
    struct Answer
    {
        QString problems;
        int version = 0;
    };
    const Answer answer = leavingNoFiles(path, [&path] {
        ReadOnlyCheck check(path);
        // The header and the first page: SQLite reads both to list the schema.
        const QStringList version = check.lines("PRAGMA user_version");
        const QStringList tables = check.lines("SELECT name FROM sqlite_schema WHERE type = 'table'");
        for (const char *table : kSmallTables) {
            if (tables.contains(QLatin1String(table)))
                check.quickCheck(QByteArray("PRAGMA quick_check(\"") + table + "\")");
        }
        return Answer { check.problems(), version.value(0).toInt() };
    });
    if (!answer.problems.isEmpty())
        unusable(path, answer.problems);
    return answer.version;
}

QString wholeDatabaseProblems(const QString &path, const std::atomic_bool *stop)
{
    return leavingNoFiles(path, [&path, stop] {
        ReadOnlyCheck check(path);
        if (stop)
            check.watch(stop);
        check.quickCheck("PRAGMA quick_check(5)");
        if (stop && stop->load())
            return wholeCheckStopped();
        return check.problems();
    });
}

QString fullDatabaseProblems(
    const QString &path, const std::atomic_bool *stop, const std::atomic<int> *userWork, qint64 logGrowth)
{
    return leavingNoFiles(path, [&path, stop, userWork, logGrowth] {
        ReadOnlyCheck check(path);
        check.watch(stop, path + QStringLiteral("-wal"), logGrowth);
        check.stepAsideFor(userWork);
        // The quick check first: it ends sooner on a damaged page, and the
        // full check adds what it cannot see (rows their indexes disagree with).
        check.quickCheck("PRAGMA quick_check(20)");
        if (check.sound())
            check.quickCheck("PRAGMA integrity_check(20)");
        if (stop && stop->load())
            return wholeCheckStopped();
        if (check.sound())
            return QString();
        const QStringList found = check.problemLines();
        // Naming the tables needs a sound schema page; without one the
        // findings alone are reported.
        ReadOnlyCheck names(path);
        const QStringList tables = damagedTables(names, found);
        if (tables.isEmpty())
            return check.problems();
        return QStringLiteral("damaged tables: %1; found: %2")
            .arg(tables.join(QStringLiteral(", ")), check.problems());
    });
}

QString wholeCheckStopped()
{
    return QStringLiteral("the whole-file check was stopped as the program closed");
}

} // namespace sorvik::backend::embedded
