// What a save writes and leaves behind on a long history (Arg 0: invoices):
// - saleWalPages: the WAL pages of a ten-line invoice, beside the pages of
//   the same rows written raw (the header, its lines, their items and
//   batches, the customer, on a copy of the history without its triggers):
//   each line on a batch of item 0 not yet sold (Arg 1: 0), on the batches
//   of the invoice before (1), or on ten items at a rate never charged on
//   them (2), so that every line opens a new key of the lines' totals by
//   month and by all time;
//   `ratio` is the save's pages over the raw rows' (goal 1.3); with
//   SORVIK_BENCH_PAGES_BY_TREE set, the pages of the last save and of its
//   raw rows are listed by the table or index they belong to;
// - walBesideTheWholeFileCheck: 1,000 invoices saved one after another
//   right after the program opened the file, while its whole-file check
//   reads beside them (Arg 1: 0), or once it has ended (1): the largest the
//   WAL grew (goal under 64 MB), and whether the check was still running
//   when the saves ended.
#include "backend/embedded/embedded_backend.h"
#include "support/history_copy.h"
#include "support/sale_drafts.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include <sqlite3.h>

using namespace sorvik;

namespace {

// The frames the WAL beside `database` holds, as its shared index counts
// them (a checkpoint that starts the WAL again brings them back to 0).
qint64 walFrames(const QString &database)
{
    QFile index(database + QStringLiteral("-shm"));
    if (!index.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = index.read(20);
    if (header.size() < 20)
        return 0;
    quint32 frames = 0;
    std::memcpy(&frames, header.constData() + 16, sizeof frames);
    return frames;
}

// The frames one write added: all of them when it started the WAL again.
qint64 framesAdded(qint64 before, qint64 after)
{
    return after >= before ? after - before : after;
}

// The page numbers of the WAL's frames from `first` (counted from 0) to
// `last` (excluded), as their headers name them.
QList<quint32> framePages(const QString &database, qint64 first, qint64 last)
{
    QFile wal(database + QStringLiteral("-wal"));
    QList<quint32> pages;
    if (!wal.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray header = wal.read(32);
    if (header.size() < 32)
        return pages;
    const auto bigEndian = [](const char *bytes) {
        return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16
            | quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3]));
    };
    const qint64 pageSize = bigEndian(header.constData() + 8);
    for (qint64 frame = first; frame < last; ++frame) {
        if (!wal.seek(32 + frame * (24 + pageSize)))
            break;
        const QByteArray frameHeader = wal.read(4);
        if (frameHeader.size() < 4)
            break;
        pages << bigEndian(frameHeader.constData());
    }
    return pages;
}

// Prints how many of `pages` each table or index holds (SQLite's dbstat),
// most first: which B-trees a write touched.
void printPagesByTree(const char *what, const QString &database, const QList<quint32> &pages)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    QHash<quint32, QString> treeOf;
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, pageno FROM dbstat", -1, &read, nullptr) == SQLITE_OK) {
        while (sqlite3_step(read) == SQLITE_ROW)
            treeOf.insert(quint32(sqlite3_column_int64(read, 1)),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, 0))));
    }
    sqlite3_finalize(read);
    sqlite3_close_v2(db);
    QMap<QString, int> counts;
    for (const quint32 page : pages)
        ++counts[treeOf.value(page, QStringLiteral("(free or new)"))];
    QList<std::pair<int, QString>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({ it.value(), it.key() });
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::fprintf(stderr, "%s: %d pages\n", what, int(pages.size()));
    for (const auto &[count, tree] : std::as_const(sorted))
        std::fprintf(stderr, "  %3d  %s\n", count, qPrintable(tree));
}

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("%s: %s", what, sqlite3_errmsg(db));
}

// Rows read whole from one connection and written raw on another.
class RawRows
{
public:
    RawRows(const QString &from, const QString &to)
    {
        check(sqlite3_open_v2(from.toUtf8().constData(), &m_from, SQLITE_OPEN_READONLY, nullptr), m_from,
            "open the saved copy");
        check(sqlite3_open(to.toUtf8().constData(), &m_to), m_to, "open the raw copy");
        for (const char *pragma : { "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL" })
            check(sqlite3_exec(m_to, pragma, nullptr, nullptr, nullptr), m_to, pragma);
        // Raw rows: nothing but the rows themselves.
        QStringList triggers;
        sqlite3_stmt *names = nullptr;
        check(sqlite3_prepare_v2(
                  m_to, "SELECT name FROM sqlite_schema WHERE type = 'trigger'", -1, &names, nullptr),
            m_to, "triggers");
        while (sqlite3_step(names) == SQLITE_ROW)
            triggers << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names, 0)));
        sqlite3_finalize(names);
        for (const QString &trigger : std::as_const(triggers))
            exec("DROP TRIGGER \"" + trigger.toUtf8() + '"');
    }
    ~RawRows()
    {
        sqlite3_close_v2(m_from);
        sqlite3_close_v2(m_to);
    }
    RawRows(const RawRows &) = delete;
    RawRows &operator=(const RawRows &) = delete;

    void exec(const QByteArray &sql)
    {
        check(sqlite3_exec(m_to, sql.constData(), nullptr, nullptr, nullptr), m_to, sql);
    }

    // The rows of `table` whose `column` holds `value`, as the saved copy
    // has them, written to the raw copy: new ones inserted, the others
    // updated in the columns that differ.
    void copy(const QByteArray &table, const QByteArray &column, const QString &value)
    {
        sqlite3_stmt *read = nullptr;
        check(sqlite3_prepare_v2(
                  m_from, "SELECT * FROM \"" + table + "\" WHERE \"" + column + "\" = ?", -1, &read, nullptr),
            m_from, "read");
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(read, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(read) == SQLITE_ROW)
            writeRow(table, read);
        sqlite3_finalize(read);
    }

private:
    void writeRow(const QByteArray &table, sqlite3_stmt *row)
    {
        const int columns = sqlite3_column_count(row);
        int idColumn = -1;
        for (int c = 0; c < columns; ++c)
            if (std::strcmp(sqlite3_column_name(row, c), "id") == 0)
                idColumn = c;
        sqlite3_stmt *current = nullptr;
        check(sqlite3_prepare_v2(
                  m_to, "SELECT * FROM \"" + table + "\" WHERE \"id\" = ?", -1, &current, nullptr),
            m_to, "current");
        sqlite3_bind_value(current, 1, sqlite3_column_value(row, idColumn));
        QList<int> changed;
        const bool exists = sqlite3_step(current) == SQLITE_ROW;
        for (int c = 0; c < columns && exists; ++c) {
            sqlite3_value *was = sqlite3_column_value(current, c);
            sqlite3_value *now = sqlite3_column_value(row, c);
            const bool same = sqlite3_value_type(was) == sqlite3_value_type(now)
                && sqlite3_value_bytes(was) == sqlite3_value_bytes(now)
                && QByteArray(
                       reinterpret_cast<const char *>(sqlite3_value_blob(was)), sqlite3_value_bytes(was))
                    == QByteArray(
                        reinterpret_cast<const char *>(sqlite3_value_blob(now)), sqlite3_value_bytes(now))
                && (sqlite3_value_type(now) != SQLITE_FLOAT
                    || sqlite3_value_double(was) == sqlite3_value_double(now))
                && (sqlite3_value_type(now) != SQLITE_INTEGER
                    || sqlite3_value_int64(was) == sqlite3_value_int64(now));
            if (!same)
                changed << c;
        }
        sqlite3_finalize(current);
        QByteArray sql;
        QList<int> bound;
        if (!exists) {
            QByteArrayList names;
            QByteArrayList marks;
            for (int c = 0; c < columns; ++c) {
                names << '"' + QByteArray(sqlite3_column_name(row, c)) + '"';
                marks << "?";
                bound << c;
            }
            sql = "INSERT INTO \"" + table + "\" (" + names.join(", ") + ") VALUES (" + marks.join(", ")
                + ")";
        } else if (!changed.isEmpty()) {
            QByteArrayList sets;
            for (const int c : std::as_const(changed)) {
                sets << '"' + QByteArray(sqlite3_column_name(row, c)) + "\" = ?";
                bound << c;
            }
            bound << idColumn;
            sql = "UPDATE \"" + table + "\" SET " + sets.join(", ") + " WHERE \"id\" = ?";
        } else {
            return;
        }
        sqlite3_stmt *write = nullptr;
        check(sqlite3_prepare_v2(m_to, sql.constData(), -1, &write, nullptr), m_to, sql);
        for (int n = 0; n < bound.size(); ++n)
            sqlite3_bind_value(write, n + 1, sqlite3_column_value(row, bound.at(n)));
        check(sqlite3_step(write), m_to, sql);
        sqlite3_finalize(write);
    }

    sqlite3 *m_from = nullptr;
    sqlite3 *m_to = nullptr;
};

// Ten lines of item 0 (a thousand batches, two of them ever sold), from ten
// of its batches starting at `firstBatch`.
sales::SaleBillDraft itemZeroDraft(const QString &company, int firstBatch)
{
    QList<bench::SoldFrom> lines;
    for (int l = 0; l < 10; ++l)
        lines.append({ 0, qint64(bench::kHistoryItems) * 2 + firstBatch + l });
    return bench::historyDraft(company, lines, 0.01);
}

// Ten lines on ten items never sold at 5% (the history charges 18%), the
// `round`-th ten of them.
sales::SaleBillDraft newRateDraft(const QString &company, int round)
{
    QList<bench::SoldFrom> lines;
    for (int l = 0; l < 10; ++l) {
        const qint64 item = 1 + (qint64(round) * 10 + l) * 13 % (bench::kHistoryItems - 1);
        lines.append({ item, item * 2 });
    }
    sales::SaleBillDraft draft = bench::historyDraft(company, lines, 0.01);
    for (sales::SaleItemRow &line : draft.lines)
        line.gstRate = Decimal::fromInt(5);
    return draft;
}

void saleWalPages(benchmark::State &state)
{
    const int kind = int(state.range(1));
    const bool newKeys = kind != 1;
    bench::HistoryCopy saleCopy(int(state.range(0)));
    bench::HistoryCopy rawCopy(int(state.range(0)));
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    bench::openCopy(saleCopy, client, false);
    RawRows raw(saleCopy.databasePath(), rawCopy.databasePath());
    qint64 saleFrames = 0;
    qint64 rawFrames = 0;
    int number = 0;
    int firstBatch = 2;
    QList<quint32> lastSavePages;
    QList<quint32> lastRawPages;
    // The save and the same rows written raw; the WAL frames each added.
    const auto saveAndWriteRaw = [&](qint64 &savedFrames, qint64 &rawWritten) {
        sales::SaleBillDraft draft = kind == 2 ? newRateDraft(saleCopy.data.company, number)
                                               : itemZeroDraft(saleCopy.data.company, firstBatch);
        if (newKeys)
            firstBatch += 10;
        draft.billNumber = QStringLiteral("KEYS-%1").arg(++number);
        const qint64 before = walFrames(saleCopy.databasePath());
        const QString error = QCoro::waitFor(bench::savedOrError(draft));
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        const qint64 after = walFrames(saleCopy.databasePath());
        savedFrames += framesAdded(before, after);
        lastSavePages = framePages(saleCopy.databasePath(), after >= before ? before : 0, after);
        const qint64 rawBefore = walFrames(rawCopy.databasePath());
        raw.exec("BEGIN IMMEDIATE");
        raw.copy("sale_bills", "bill_number", draft.billNumber);
        const backend::Record bill = QCoro::waitFor(backend::backend()
                                                        .from(QStringLiteral("sale_bills"))
                                                        .select(QStringLiteral("id"))
                                                        .eq(QStringLiteral("bill_number"), draft.billNumber)
                                                        .single());
        raw.copy("sale_bill_items", "sale_bill_id", bill.value(QStringLiteral("id")).toString());
        QStringList items;
        for (const sales::SaleItemRow &line : std::as_const(draft.lines)) {
            if (!items.contains(line.itemId))
                items << line.itemId;
            raw.copy("batches", "id", line.batchId.value_or(QString()));
        }
        for (const QString &item : std::as_const(items))
            raw.copy("items", "id", item);
        raw.copy("parties", "id", draft.customer->id);
        raw.exec("COMMIT");
        const qint64 rawAfter = walFrames(rawCopy.databasePath());
        rawWritten += framesAdded(rawBefore, rawAfter);
        lastRawPages = framePages(rawCopy.databasePath(), rawAfter >= rawBefore ? rawBefore : 0, rawAfter);
    };
    // The batches of the invoice before have their keys already.
    if (!newKeys) {
        qint64 unused = 0;
        saveAndWriteRaw(unused, unused);
    }
    for (auto _ : state)
        saveAndWriteRaw(saleFrames, rawFrames);
    bench::closeCopy(client);
    if (qEnvironmentVariableIsSet("SORVIK_BENCH_PAGES_BY_TREE")) {
        printPagesByTree("the last save", saleCopy.databasePath(), lastSavePages);
        printPagesByTree("its rows written raw", rawCopy.databasePath(), lastRawPages);
    }
    const double iterations = double(state.iterations());
    state.counters["wal_pages"] = double(saleFrames) / iterations;
    state.counters["raw_pages"] = double(rawFrames) / iterations;
    state.counters["ratio"] = rawFrames > 0 ? double(saleFrames) / double(rawFrames) : 0;
    state.counters["goal_ratio"] = 1.3;
}

void walBesideTheWholeFileCheck(benchmark::State &state)
{
    constexpr int kSaves = 1000;
    const bool afterTheCheck = state.range(1) != 0;
    bench::HistoryCopy copy(int(state.range(0)));
    sales::SaleBillDraft draft = bench::tenLineDraft(copy.data.company);
    const QString wal = copy.databasePath() + QStringLiteral("-wal");
    double largestMb = 0;
    double checkingAtEnd = 0;
    double savesMs = 0;
    int number = 0;
    for (auto _ : state) {
        std::shared_ptr<backend::embedded::EmbeddedBackend> client;
        bench::openCopy(copy, client, false);
        if (afterTheCheck)
            client->wholeFileCheck().waitForFinished();
        QElapsedTimer timer;
        timer.start();
        for (int save = 0; save < kSaves; ++save) {
            draft.billNumber = QStringLiteral("BESIDE-%1").arg(++number);
            const QString error = QCoro::waitFor(bench::savedOrError(draft));
            if (!error.isEmpty())
                qFatal("%s", qPrintable(error));
            largestMb = std::max(largestMb, double(QFileInfo(wal).size()) / (1024.0 * 1024.0));
        }
        savesMs += double(timer.nsecsElapsed()) / 1e6;
        checkingAtEnd += client->wholeFileCheck().isFinished() ? 0 : 1;
        state.PauseTiming();
        client->wholeFileCheck().waitForFinished();
        if (!client->wholeFileCheck().result().isEmpty())
            state.SkipWithError(qPrintable(client->wholeFileCheck().result()));
        bench::closeCopy(client);
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["wal_max_mb"] = largestMb;
    state.counters["goal_wal_mb"] = 64;
    state.counters["check_running_at_end"] = checkingAtEnd / iterations;
    state.counters["save_ms"] = savesMs / iterations / kSaves;
}

} // namespace

BENCHMARK(saleWalPages)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 100000, 2 })
    ->Args({ 1000000, 0 })
    ->Args({ 1000000, 1 })
    ->Args({ 1000000, 2 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(walBesideTheWholeFileCheck)
    ->Args({ 100000, 0 })
    ->Args({ 100000, 1 })
    ->Args({ 1000000, 0 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
