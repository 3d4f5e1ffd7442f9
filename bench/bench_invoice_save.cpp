// A ten-line sales invoice saved end to end through the save class: header,
// lines, stock of ten products and batches, the customer's balance, all in
// one transaction on the embedded backend. Beside it a ten-line purchase
// bill: ten new batches, the items' stock, price and HSN, the supplier's
// balance, the same way: its items arrive at the prices and codes they
// came at last time (0), or every item at a new price each time (1). And the
// floor for the invoice: the same rows (the header, ten lines, ten items, ten
// batches, the customer) written by hand on a bare SQLite connection in one
// transaction, flushed to disk the same way (WAL, synchronous=FULL): the save
// should cost at most 1.5 times that; the purchase has its own floor the
// same way. Each runs at 1 and 1,000 batches per item, and counts the pages
// one save adds to the WAL (`wal_pages`, within 1.3 times the floor's). The
// cases "BesideFloor" take a save and a floor transaction in turn, each on a
// file of its own, and report the save's median over the floor's (`ratio`):
// both meet the same disk and load, and each save comes after a pause, as a
// shop's saves do. Beside the times, what load does not change: the
// processor time of every thread per save (`cpu_ms`, the writer's
// included) and the statements SQLite runs per save (`statements`, each
// trigger's program counted once), for the saves and their floors alike.
#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/row_ids.h"
#include "core/documents/document_totals.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "shared/desktop/session/app_globals.h"
#include "support/bench_main.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <vector>

#include <sqlite3.h>

#include <benchmark/benchmark.h>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::documents;
using backend::Record;
using backend::Records;

namespace {

// QCoro::waitFor never returns from a task that throws: report instead.
template <typename T> QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task, QString *error)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const backend::BackendError &e) {
        *error = e.toString();
    }
    co_return std::nullopt;
}

QString insert(backend::BackendClient &b, const QString &table, const Record &row)
{
    QString error;
    const auto made
        = QCoro::waitFor(orNothing(b.from(table).insert(row).select(QStringLiteral("id")).single(), &error));
    if (!made)
        qFatal("seed insert into %s failed: %s", qPrintable(table), qPrintable(error));
    return made->value(QStringLiteral("id")).toString();
}

struct InvoiceBench
{
    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    SaleBillDraft draft;
    QString customer;
    QStringList items;
    QStringList batches;
};

// Gives each item `count` more batches of 1 unit, the way a shop's long
// history leaves them (one insert of many rows per item).
void addOlderBatches(
    backend::BackendClient &client, const QString &company, const QStringList &items, int count)
{
    for (const QString &item : items) {
        Records rows;
        for (int n = 0; n < count; ++n)
            rows << Record { { "company_id", company }, { "item_id", item },
                { "batch_no", QString("OLD-%1").arg(n) }, { "batch_stock", 1 } };
        QString error;
        if (!QCoro::waitFor(orNothing(client.from("batches").insert(rows).execute(), &error)))
            qFatal("seed batches failed: %s", qPrintable(error));
    }
}

// A company, a customer and ten items with a batch each (and `olderBatches`
// more that no line names); the draft sells from each named batch.
void openInvoiceBench(InvoiceBench &bench, int olderBatches = 0)
{
    bench.client = std::make_shared<backend::embedded::EmbeddedBackend>(bench.dir.path());
    backend::setBackend(bench.client);
    auto &client = bench.client;
    const QString company = insert(*client, "companies", Record { { "company_name", "Bench Traders" } });
    AppGlobals::currentCompanyId = company;
    const QString customer = insert(*client, "parties",
        Record { { "company_id", company }, { "party_name", "Walk-in" }, { "party_type", "Customer" },
            { "balance", 0 } });
    bench.customer = customer;
    SaleBillDraft &draft = bench.draft;
    draft.companyId = company;
    draft.customer = records::Party { .id = customer, .partyName = "Walk-in" };
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromStored(10);
    draft.billTaxPercent = Decimal();
    for (int i = 0; i < 10; ++i) {
        const QString item = insert(*client, "items",
            Record {
                { "company_id", company }, { "name", QString("Item %1").arg(i) }, { "current_stock", 1e6 } });
        const QString batch = insert(*client, "batches",
            Record { { "company_id", company }, { "item_id", item }, { "batch_no", QString("B%1").arg(i) },
                { "batch_stock", 1e6 } });
        bench.items << item;
        bench.batches << batch;
        SaleItemRow line;
        line.itemId = item;
        line.batchId = batch;
        line.quantity = Decimal::fromStored(2);
        line.freeQuantity = Decimal::fromStored(1);
        line.salePrice = Decimal::fromStored(10.5 + i);
        line.totalPrice = lineTotal(line.quantity, line.salePrice);
        line.gstRate = Decimal::fromStored((i % 2) ? 18 : 5);
        draft.lines.append(line);
    }
    addOlderBatches(*client, company, bench.items, olderBatches);
}

bool saveInvoice(benchmark::State &state, SaleBillDraft &draft, int number)
{
    draft.billNumber = QString("INV-%1").arg(number);
    QString error;
    if (!QCoro::waitFor(orNothing(SaleBillSaver::save(AppGlobals::session(), draft), &error))) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

void checkSqlite(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("%s: %s", what, sqlite3_errmsg(db));
}

// The pages `save` adds to the WAL, averaged over a few runs that start on
// an emptied WAL and stay below its automatic checkpoint.
template <typename Save> double walPagesPerSave(const QString &databasePath, Save save)
{
    sqlite3 *db = nullptr;
    checkSqlite(sqlite3_open(databasePath.toUtf8().constData(), &db), db, "open");
    checkSqlite(
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db, "checkpoint");
    sqlite3_close(db);
    constexpr int kSaves = 4;
    for (int i = 0; i < kSaves; ++i)
        save();
    const qint64 walBytes = QFileInfo(databasePath + QStringLiteral("-wal")).size();
    constexpr qint64 kHeader = 32;
    constexpr qint64 kFrame = 4096 + 24;
    return double(std::max<qint64>(0, walBytes - kHeader) / kFrame) / kSaves;
}

// The processor time all threads of the program have used, in seconds.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Times every iteration of `state` with `save`, and reports the processor
// time per save of every thread (`cpu_ms`).
template <typename Save> void timeSaves(benchmark::State &state, Save save)
{
    const double start = processorSeconds();
    for (auto _ : state) {
        if (!save())
            return;
    }
    state.counters["cpu_ms"] = (processorSeconds() - start) * 1e3 / double(state.iterations());
}

constexpr int kCountedSaves = 4;

// The statements the backend's connections run per save, averaged over a
// few saves.
template <typename Save> double statementsPerSave(backend::embedded::EmbeddedBackend &client, Save save)
{
    std::atomic<int> statements = 0;
    client.traceStatements([&statements](const QString &) { ++statements; });
    for (int i = 0; i < kCountedSaves; ++i)
        save();
    client.traceStatements({});
    return double(statements.load()) / kCountedSaves;
}

// The same for a floor's bare connection.
template <typename Save> double statementsPerSave(sqlite3 *db, Save save)
{
    int statements = 0;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void *counted, void *, void *) {
            ++*static_cast<int *>(counted);
            return 0;
        },
        &statements);
    for (int i = 0; i < kCountedSaves; ++i)
        save();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return double(statements) / kCountedSaves;
}

// Arg: batches per item (a save reads only the batches its lines name).
void tenLineInvoiceSave(benchmark::State &state)
{
    InvoiceBench bench;
    openInvoiceBench(bench, int(state.range(0)) - 1);
    int number = 0;
    // The first save pays the one-time costs of a fresh connection (its
    // prepared statements, the cache): not what this case measures.
    if (!saveInvoice(state, bench.draft, ++number))
        return;
    state.counters["wal_pages"]
        = walPagesPerSave(bench.client->databasePath(), [&] { saveInvoice(state, bench.draft, ++number); });
    state.counters["statements"]
        = statementsPerSave(*bench.client, [&] { saveInvoice(state, bench.draft, ++number); });
    timeSaves(state, [&] { return saveInvoice(state, bench.draft, ++number); });
    backend::setBackend(nullptr);
}

// One stored row, every column but the write order, ready to be written
// again under another id.
struct RowCopy
{
    QStringList columns;
    QList<sqlite3_value *> values;
};

QList<RowCopy> copyRows(sqlite3 *db, const QString &sql, const QString &key)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    checkSqlite(sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr), db, "prepare");
    const QByteArray bound = key.toUtf8();
    sqlite3_bind_text(statement, 1, bound.constData(), -1, SQLITE_TRANSIENT);
    QList<RowCopy> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        RowCopy row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
            if (name == QLatin1String("sorvik_seq"))
                continue;
            row.columns << name;
            row.values << sqlite3_value_dup(sqlite3_column_value(statement, c));
        }
        rows << row;
    }
    sqlite3_finalize(statement);
    return rows;
}

// Writes `row` into `table` with the named columns replaced.
void writeCopy(sqlite3 *db, QHash<QString, sqlite3_stmt *> &prepared, const QString &table,
    const RowCopy &row, const QHash<QString, QByteArray> &replaced)
{
    sqlite3_stmt *&statement = prepared[table];
    if (!statement) {
        QStringList quoted, marks;
        for (const QString &column : row.columns) {
            quoted << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        checkSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), db, "prepare insert");
    }
    sqlite3_reset(statement);
    for (int c = 0; c < row.columns.size(); ++c) {
        const auto swap = replaced.constFind(row.columns.at(c));
        if (swap != replaced.constEnd())
            sqlite3_bind_text(statement, c + 1, swap->constData(), int(swap->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_value(statement, c + 1, row.values.at(c));
    }
    checkSqlite(sqlite3_step(statement), db, "insert");
}

// A bare connection to the bench's file, written like the program's
// (WAL, synchronous=FULL, foreign keys).
sqlite3 *openBare(const QString &path)
{
    sqlite3 *db = nullptr;
    checkSqlite(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    for (const char *pragma :
        { "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON" })
        checkSqlite(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db, pragma);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

QString storedId(sqlite3 *db, const QString &sql, const QString &key)
{
    const QList<RowCopy> ids = copyRows(db, sql, key);
    const QString id
        = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(ids.first().values.first())));
    for (sqlite3_value *value : ids.first().values)
        sqlite3_value_free(value);
    return id;
}

sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    checkSqlite(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db, "prepare");
    return statement;
}

void runOn(sqlite3 *db, sqlite3_stmt *statement, const QString &id)
{
    sqlite3_reset(statement);
    const QByteArray bound = id.toUtf8();
    sqlite3_bind_text(statement, 1, bound.constData(), -1, SQLITE_TRANSIENT);
    checkSqlite(sqlite3_step(statement), db, "update");
}

// What a floor holds: its connection, the rows it copies and its statements.
class BareWrites
{
public:
    explicit BareWrites(const QString &path)
        : db(openBare(path))
    {
    }
    ~BareWrites()
    {
        for (sqlite3_stmt *statement : std::as_const(prepared))
            sqlite3_finalize(statement);
        for (sqlite3_stmt *statement : std::as_const(updates))
            sqlite3_finalize(statement);
        for (const RowCopy &row : std::as_const(copied)) {
            for (sqlite3_value *value : row.values)
                sqlite3_value_free(value);
        }
        sqlite3_close(db);
    }
    BareWrites(const BareWrites &) = delete;
    BareWrites &operator=(const BareWrites &) = delete;

    QList<RowCopy> copy(const QString &sql, const QString &key)
    {
        const QList<RowCopy> rows = copyRows(db, sql, key);
        copied += rows;
        return rows;
    }
    sqlite3_stmt *update(const char *sql) { return updates.emplace_back(prepare(db, sql)); }

    sqlite3 *db;
    QHash<QString, sqlite3_stmt *> prepared;
    std::vector<sqlite3_stmt *> updates;
    QList<RowCopy> copied;
    int number = 0; // copies are numbered RAW-1, RAW-2, ... beside the saves' own
};

// The floor for the invoice: the rows of the bench's first save (INV-1)
// written again by hand in one transaction.
class InvoiceFloor
{
public:
    explicit InvoiceFloor(const InvoiceBench &bench)
        : m_bench(bench)
        , m_bare(bench.client->databasePath())
    {
        const QString billId = storedId(m_bare.db,
            QStringLiteral("SELECT id FROM sale_bills WHERE bill_number = ?"), QStringLiteral("INV-1"));
        m_header = m_bare.copy(QStringLiteral("SELECT * FROM sale_bills WHERE id = ?"), billId).first();
        m_lines = m_bare.copy(QStringLiteral("SELECT * FROM sale_bill_items WHERE sale_bill_id = ?"), billId);
        m_stock = m_bare.update("UPDATE items SET current_stock = current_stock - 3 WHERE id = ?");
        m_batchStock = m_bare.update("UPDATE batches SET batch_stock = batch_stock - 3 WHERE id = ?");
        m_balance = m_bare.update("UPDATE parties SET balance = balance + 100 WHERE id = ?");
    }

    void oneTransaction()
    {
        sqlite3 *db = m_bare.db;
        checkSqlite(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
        const QByteArray newBill = backend::newRowId().toUtf8();
        writeCopy(db, m_bare.prepared, QStringLiteral("sale_bills"), m_header,
            { { QStringLiteral("id"), newBill },
                { QStringLiteral("bill_number"), QString("RAW-%1").arg(++m_bare.number).toUtf8() } });
        for (const RowCopy &line : std::as_const(m_lines))
            writeCopy(db, m_bare.prepared, QStringLiteral("sale_bill_items"), line,
                { { QStringLiteral("id"), backend::newRowId().toUtf8() },
                    { QStringLiteral("sale_bill_id"), newBill } });
        for (int i = 0; i < m_bench.items.size(); ++i) {
            runOn(db, m_batchStock, m_bench.batches.at(i));
            runOn(db, m_stock, m_bench.items.at(i));
        }
        runOn(db, m_balance, m_bench.customer);
        checkSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    }
    sqlite3 *connection() const { return m_bare.db; }

private:
    const InvoiceBench &m_bench;
    BareWrites m_bare;
    RowCopy m_header;
    QList<RowCopy> m_lines;
    sqlite3_stmt *m_stock = nullptr;
    sqlite3_stmt *m_batchStock = nullptr;
    sqlite3_stmt *m_balance = nullptr;
};

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A save and a floor transaction in turn, so that both meet the same disk
// and the same load: each iteration's time is the save's; `floor_ms` is the
// floor's median and `ratio` the save's median over it.
template <typename Save, typename Floor> void timeBesideFloor(benchmark::State &state, Save save, Floor floor)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> saves;
    std::vector<double> floors;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        floor();
        const Clock::time_point floorDone = Clock::now();
        if (!save())
            return;
        const Clock::time_point saveDone = Clock::now();
        floors.push_back(std::chrono::duration<double>(floorDone - start).count());
        saves.push_back(std::chrono::duration<double>(saveDone - floorDone).count());
        state.SetIterationTime(saves.back());
    }
    state.counters["floor_ms"] = medianOf(floors) * 1e3;
    state.counters["ratio"] = medianOf(saves) / medianOf(floors);
}

// The floor alone, on the bench's own file after its first save.
template <typename Floor, typename Bench> void timeFloor(benchmark::State &state, const Bench &bench)
{
    Floor floor(bench);
    state.counters["wal_pages"]
        = walPagesPerSave(bench.client->databasePath(), [&] { floor.oneTransaction(); });
    state.counters["statements"] = statementsPerSave(floor.connection(), [&] { floor.oneTransaction(); });
    timeSaves(state, [&] {
        floor.oneTransaction();
        return true;
    });
}

// Arg: batches per item.
void rawTenLineTransaction(benchmark::State &state)
{
    InvoiceBench bench;
    openInvoiceBench(bench, int(state.range(0)) - 1);
    if (!saveInvoice(state, bench.draft, 1))
        return;
    timeFloor<InvoiceFloor>(state, bench);
    backend::setBackend(nullptr);
}

// Arg: batches per item. The floor writes a file of its own, made the same
// way: neither connection then finds the other's writes in the pages it
// keeps, as neither does when run alone.
void tenLineInvoiceSaveBesideFloor(benchmark::State &state)
{
    InvoiceBench floorBench;
    openInvoiceBench(floorBench, int(state.range(0)) - 1);
    if (!saveInvoice(state, floorBench.draft, 1))
        return;
    InvoiceBench bench;
    openInvoiceBench(bench, int(state.range(0)) - 1);
    int number = 0;
    if (!saveInvoice(state, bench.draft, ++number))
        return;
    {
        InvoiceFloor floor(floorBench);
        timeBesideFloor(
            state, [&] { return saveInvoice(state, bench.draft, ++number); },
            [&] { floor.oneTransaction(); });
    }
    backend::setBackend(nullptr);
}

struct PurchaseBench
{
    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    purchases::PurchaseBillDraft draft;
    QString supplier;
    QStringList items;
};

// A company, a supplier and ten items with a batch each (and `olderBatches`
// more); the draft receives a new batch of each item.
void openPurchaseBench(PurchaseBench &bench, int olderBatches)
{
    bench.client = std::make_shared<backend::embedded::EmbeddedBackend>(bench.dir.path());
    backend::setBackend(bench.client);
    auto &client = bench.client;
    const QString company = insert(*client, "companies", Record { { "company_name", "Bench Traders" } });
    AppGlobals::currentCompanyId = company;
    bench.supplier = insert(*client, "parties",
        Record { { "company_id", company }, { "party_name", "Wholesaler" }, { "party_type", "Supplier" },
            { "balance", 0 } });
    purchases::PurchaseBillDraft &draft = bench.draft;
    draft.companyId = company;
    draft.supplier = purchases::ChosenSupplier { bench.supplier, QStringLiteral("Wholesaler") };
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromStored(10);
    draft.businessCategory = QStringLiteral("General");
    for (int i = 0; i < 10; ++i) {
        const QString item = insert(*client, "items",
            Record {
                { "company_id", company }, { "name", QString("Item %1").arg(i) }, { "current_stock", 0 } });
        insert(*client, "batches",
            Record { { "company_id", company }, { "item_id", item }, { "batch_no", QString("B%1").arg(i) },
                { "batch_stock", 100 } });
        bench.items << item;
        purchases::PurchaseItemRow row;
        row.itemId = item;
        row.itemName = QString("Item %1").arg(i);
        row.batchNo = QString("P%1").arg(i);
        row.hsn = QStringLiteral("3004");
        row.quantity = Decimal::fromStored(20);
        row.freeQuantity = Decimal::fromStored(2);
        row.purchasePrice = Decimal::fromStored(7.25 + i);
        row.totalPrice = lineTotal(row.quantity, row.purchasePrice);
        row.gstRate = Decimal::fromStored((i % 2) ? 18 : 5);
        draft.rows.append(row);
    }
    addOlderBatches(*client, company, bench.items, olderBatches);
}

bool savePurchase(benchmark::State &state, purchases::PurchaseBillDraft &draft, int number, bool newPrices)
{
    draft.billNumber = QString("PUR-%1").arg(number);
    if (newPrices) {
        for (int i = 0; i < draft.rows.size(); ++i) {
            purchases::PurchaseItemRow &row = draft.rows[i];
            row.purchasePrice = Decimal::fromStored(7.25 + i + (number % 100) / 100.0);
            row.totalPrice = lineTotal(row.quantity, row.purchasePrice);
        }
    }
    QString error;
    if (!QCoro::waitFor(
            orNothing(purchases::PurchaseBillSaver::save(AppGlobals::session(), draft), &error))) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

// Args: new prices or not, batches per item before the first save.
void tenLinePurchaseSave(benchmark::State &state)
{
    PurchaseBench bench;
    openPurchaseBench(bench, int(state.range(1)) - 1);
    const bool newPrices = state.range(0) != 0;
    int number = 0;
    if (!savePurchase(state, bench.draft, ++number, newPrices))
        return;
    state.counters["wal_pages"] = walPagesPerSave(
        bench.client->databasePath(), [&] { savePurchase(state, bench.draft, ++number, newPrices); });
    state.counters["statements"]
        = statementsPerSave(*bench.client, [&] { savePurchase(state, bench.draft, ++number, newPrices); });
    timeSaves(state, [&] { return savePurchase(state, bench.draft, ++number, newPrices); });
    backend::setBackend(nullptr);
}

// The floor for the purchase: the rows one save writes (the header, ten new
// batches, ten lines, the items' stock and the supplier's balance), copied
// from the bench's first save (PUR-1) and written by hand in one transaction.
class PurchaseFloor
{
public:
    explicit PurchaseFloor(const PurchaseBench &bench)
        : m_bench(bench)
        , m_bare(bench.client->databasePath())
        , m_items(bench.items)
    {
        const QString billId = storedId(m_bare.db,
            QStringLiteral("SELECT id FROM purchase_bills WHERE bill_number = ?"), QStringLiteral("PUR-1"));
        m_header = m_bare.copy(QStringLiteral("SELECT * FROM purchase_bills WHERE id = ?"), billId).first();
        m_lines = m_bare.copy(
            QStringLiteral("SELECT * FROM purchase_bill_items WHERE purchase_bill_id = ? ORDER BY item_id"),
            billId);
        m_batches = m_bare.copy(
            QStringLiteral("SELECT * FROM batches WHERE id IN (SELECT batch_id FROM purchase_bill_items "
                           "WHERE purchase_bill_id = ?) ORDER BY item_id"),
            billId);
        m_stock = m_bare.update("UPDATE items SET current_stock = current_stock + 22 WHERE id = ?");
        m_balance = m_bare.update("UPDATE parties SET balance = balance - 100 WHERE id = ?");
        m_items.sort();
    }

    void oneTransaction()
    {
        sqlite3 *db = m_bare.db;
        checkSqlite(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
        const QByteArray newBill = backend::newRowId().toUtf8();
        writeCopy(db, m_bare.prepared, QStringLiteral("purchase_bills"), m_header,
            { { QStringLiteral("id"), newBill },
                { QStringLiteral("bill_number"), QString("RAW-%1").arg(++m_bare.number).toUtf8() } });
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QByteArray newBatch = backend::newRowId().toUtf8();
            writeCopy(db, m_bare.prepared, QStringLiteral("batches"), m_batches.at(i),
                { { QStringLiteral("id"), newBatch } });
            writeCopy(db, m_bare.prepared, QStringLiteral("purchase_bill_items"), m_lines.at(i),
                { { QStringLiteral("id"), backend::newRowId().toUtf8() },
                    { QStringLiteral("purchase_bill_id"), newBill },
                    { QStringLiteral("batch_id"), newBatch } });
        }
        for (const QString &item : std::as_const(m_items))
            runOn(db, m_stock, item);
        runOn(db, m_balance, m_bench.supplier);
        checkSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    }
    sqlite3 *connection() const { return m_bare.db; }

private:
    const PurchaseBench &m_bench;
    BareWrites m_bare;
    QStringList m_items;
    RowCopy m_header;
    QList<RowCopy> m_lines;
    QList<RowCopy> m_batches;
    sqlite3_stmt *m_stock = nullptr;
    sqlite3_stmt *m_balance = nullptr;
};

// Arg: batches per item before the first save.
void rawTenLinePurchaseTransaction(benchmark::State &state)
{
    PurchaseBench bench;
    openPurchaseBench(bench, int(state.range(0)) - 1);
    if (!savePurchase(state, bench.draft, 1, false))
        return;
    timeFloor<PurchaseFloor>(state, bench);
    backend::setBackend(nullptr);
}

// Arg: batches per item before the first save. The floor writes a file of
// its own, as above.
void tenLinePurchaseSaveBesideFloor(benchmark::State &state)
{
    PurchaseBench floorBench;
    openPurchaseBench(floorBench, int(state.range(0)) - 1);
    if (!savePurchase(state, floorBench.draft, 1, false))
        return;
    PurchaseBench bench;
    openPurchaseBench(bench, int(state.range(0)) - 1);
    int number = 0;
    if (!savePurchase(state, bench.draft, ++number, false))
        return;
    {
        PurchaseFloor floor(floorBench);
        timeBesideFloor(
            state, [&] { return savePurchase(state, bench.draft, ++number, false); },
            [&] { floor.oneTransaction(); });
    }
    backend::setBackend(nullptr);
}

} // namespace

// 1 and 1,000 batches per item: the save's cost stays flat. 1,000 first:
// the program's first case also pays its one-time start.
BENCHMARK(tenLineInvoiceSave)->Arg(1000)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(rawTenLineTransaction)->Arg(1000)->Arg(1)->Unit(benchmark::kMillisecond);
// Each save adds a batch to each of the ten items: a fixed count of saves
// keeps the figures comparable (50, about a year of weekly purchases).
BENCHMARK(tenLinePurchaseSave)
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Args({ 0, 1000 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(rawTenLinePurchaseTransaction)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(50);
// Each save timed against a floor transaction run just before it.
BENCHMARK(tenLineInvoiceSaveBesideFloor)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);
BENCHMARK(tenLinePurchaseSaveBesideFloor)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(50);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
