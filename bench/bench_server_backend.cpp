// The same two paths as bench_embedded_backend and bench_invoice_save, on
// the PostgreSQL backend over a local socket (a throwaway cluster that
// flushes to disk like a real server): the month's sales list out of
// 100,000 invoices, and the ten-line invoice saved through the save class,
// also through a proxy on 127.0.0.1 that holds every byte 12.5 ms each way
// (a 25 ms round trip, as to a server across town).
#include "backend/backend_client.h"
#include "backend/postgres/postgres_backend.h"
#include "core/documents/document_totals.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "shared/desktop/session/app_globals.h"
#include "support/bench_main.h"
#include "support/bench_schema.h"
#include "support/postgres_cluster.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::backend::postgres::PostgresBackend;
using sorvik::test::PostgresCluster;

namespace {

// QCoro::waitFor never returns when the task throws; report instead.
template <typename T> QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task, QString *error)
{
    // A BackendError turns into an empty result, with its text left in `error`; other exceptions
    // are not caught here. `error` must outlive the task, which holds at the callers since each
    // waits for it at once.
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const BackendError &e) {
        *error = e.toString();
    }
    co_return std::nullopt;
}

// One cluster serves the whole process. Without it nothing here can be measured, so the failure
// ends the program with the reason.
PostgresCluster &cluster()
{
    QString why;
    PostgresCluster *shared = PostgresCluster::shared(&why, true);
    if (!shared)
        qFatal("no PostgreSQL cluster: %s", qPrintable(why));
    return *shared;
}

// Blocks until connected and ends the program on failure, so callers use the client without a
// check.
std::shared_ptr<PostgresBackend> connectTo(const QString &database, const QList<SchemaStep> &steps)
{
    QString error;
    auto client = QCoro::waitFor(orNothing(PostgresBackend::connect(cluster().uri(database), steps), &error));
    if (!client)
        qFatal("connecting failed: %s", qPrintable(error));
    return *client;
}

// Asks for the new row's id in the same statement, since the seed rows that follow refer to it (a
// batch to its item, an item to its company).
QString insert(BackendClient &b, const QString &table, const Record &row)
{
    QString error;
    const auto made
        = QCoro::waitFor(orNothing(b.from(table).insert(row).select(QStringLiteral("id")).single(), &error));
    if (!made)
        qFatal("seed insert into %s failed: %s", qPrintable(table), qPrintable(error));
    return made->value(QStringLiteral("id")).toString();
}

// A TCP listener on 127.0.0.1 that passes each connection on to the
// cluster's socket, every chunk held `oneWay` before it goes on, in order.
class DelayProxy
{
public:
    // The listener is bound and listening before the constructor returns, so a client may connect
    // to port() at once; until accept takes it, the connection waits in the backlog.
    DelayProxy(QString serverSocket, std::chrono::microseconds oneWay)
        : m_target(std::move(serverSocket))
        , m_oneWay(oneWay)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname below reads back which it was.
        address.sin_port = 0;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0)
            qFatal("the delay proxy could not listen");
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started in the body, not in the initialiser list: m_sockets and m_pumps are declared
        // after m_acceptor, and the thread fills both, so they have to be constructed first.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    // The order matters. Shutting the listener down fails the waiting accept and ends acceptLoop;
    // once that thread is joined nothing adds to m_sockets or m_pumps, so they are walked without
    // a lock. Shutting the sockets down then wakes pumps blocked in recv. The sockets are closed
    // only after the pumps are joined, so no pump works on a descriptor number that has been given
    // to something else.
    ~DelayProxy()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        for (const int socket : m_sockets)
            ::shutdown(socket, SHUT_RDWR);
        for (std::thread &pump : m_pumps)
            pump.join();
        for (const int socket : m_sockets)
            ::close(socket);
    }
    int port() const { return m_port; }

private:
    // A chunk as it was read, with the moment it may go on.
    struct Held
    {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };

    void acceptLoop()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const QByteArray path = m_target.toUtf8();
            // Copies at most one byte less than sun_path holds; the address was zeroed, so the
            // path stays terminated.
            std::memcpy(address.sun_path, path.constData(),
                size_t(std::min<qsizetype>(path.size(), sizeof address.sun_path - 1)));
            if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                qFatal("the delay proxy could not reach the cluster");
            // Without this, small replies could wait for the client's acknowledgement of earlier
            // ones, adding a delay on top of `oneWay`.
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            m_sockets.push_back(client);
            m_sockets.push_back(server);
            // One pump for each direction, each holding its chunks for `oneWay`, so a question and
            // its answer pay it twice: 12.5 ms and 12.5 ms make the 25 ms trip. The descriptors
            // are captured by value because the loop's variables end with this pass.
            m_pumps.emplace_back([this, client, server] { pump(client, server); });
            m_pumps.emplace_back([this, client, server] { pump(server, client); });
        }
    }

    // Reads on one thread, writes on another once each chunk is due.
    void pump(int from, int to)
    {
        // Two threads, so that chunks wait side by side and not one after another. With 12.5 ms to
        // hold, chunks read at 0 and 1 ms leave at 12.5 and 13.5 ms; a single thread that read,
        // slept and sent would pass the second on at 25 ms.
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Held> queue;
        bool ended = false;
        std::thread writer([&] {
            for (;;) {
                std::unique_lock lock(mutex);
                // `ended` alone does not stop the writer: it leaves when the queue is empty too,
                // so chunks still held are delivered before the other side is told the stream is
                // over.
                changed.wait(lock, [&] { return ended || !queue.empty(); });
                if (queue.empty())
                    break;
                Held next = std::move(queue.front());
                queue.pop_front();
                // Released before the sleep, or the reader could not queue what arrives meanwhile
                // and would stamp it late.
                lock.unlock();
                // `due` is a point in time, so what a chunk has already waited in the queue counts
                // towards its delay.
                std::this_thread::sleep_until(next.due);
                // send may take only part of a chunk, so it goes on from where the last call
                // stopped.
                for (qsizetype sent = 0; sent < next.bytes.size();) {
                    // MSG_NOSIGNAL makes a send to a closed connection return an error, where
                    // SIGPIPE would end the whole bench.
                    const ssize_t n = ::send(
                        to, next.bytes.constData() + sent, size_t(next.bytes.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += n;
                }
            }
            ::shutdown(to, SHUT_WR);
        });
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            // 0 is the sender's end of stream and a negative value a failure; both end the
            // reading.
            if (n <= 0)
                break;
            std::lock_guard lock(mutex);
            // Stamped on arrival with the same delay for each chunk, so the queue is in order of
            // `due` and its front is the next to go.
            queue.push_back(
                Held { std::chrono::steady_clock::now() + m_oneWay, QByteArray(buffer, qsizetype(n)) });
            changed.notify_one();
        }
        {
            // Set under the mutex, so the change can't fall between the writer's check and its
            // wait, which would leave it asleep and the join below stuck.
            std::lock_guard lock(mutex);
            ended = true;
            changed.notify_one();
        }
        // The writer uses this function's locals by reference, so it has to finish before they go.
        writer.join();
    }

    QString m_target;
    std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    // Both ends of each connection. Only the accepting thread adds to it, and the destructor reads
    // it after joining that thread.
    std::vector<int> m_sockets;
    std::vector<std::thread> m_pumps;
};

void monthSalesList(benchmark::State &state)
{
    static QString database;
    static QString company;
    // The library may call this function several times while it settles the number of iterations;
    // the static names make the seeding happen once. Bills lie 1,262 seconds apart, so the
    // 100,000th falls about 1,460 days after the first of January 2022, at the end of 2025. Ids
    // are the md5 of a name and number, so a bill works out its party's id without a look-up: bill
    // 499 belongs to party 500, bill 500 to party 1.
    if (database.isEmpty()) {
        database = cluster().createDatabase();
        // The client is dropped at once; connecting is needed only so that the tables exist before
        // the server fills them.
        connectTo(database, sorvik::bench::benchSchemaSteps()); // the schema
        company = QStringLiteral("00000000-0000-4000-8000-000000000001");
        // 100,000 invoices over four years, 500 customers, made by the server itself.
        cluster().execute(database,
            QStringLiteral(
                "INSERT INTO companies (id, company_name, name, created_at) VALUES ('%1', 'Bench', 'Bench', "
                "'2022-01-01T00:00:00.000Z');"
                "INSERT INTO parties (id, company_id, party_name, party_type, balance, created_at) "
                "SELECT md5('party' || n)::uuid::text, '%1', 'Party ' || n, 'Customer', 0, "
                "'2022-01-01T00:00:00.000Z' "
                "FROM generate_series(1, 500) n;"
                "INSERT INTO sale_bills (id, company_id, party_id, bill_number, bill_date, total_amount, "
                "created_at) "
                "SELECT md5('bill' || n)::uuid::text, '%1', md5('party' || (1 + n % 500))::uuid::text, "
                "'INV-' || n, "
                "to_char(timestamp '2022-01-01' + (n * interval '1262 seconds'), "
                "'YYYY-MM-DD\"T\"HH24:MI:SS.MS'), "
                "100 + n % 900, to_char(timestamp '2022-01-01' + (n * interval '1262 seconds'), "
                "'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || 'Z' "
                "FROM generate_series(1, 100000) n;"
                "ANALYZE;")
                .arg(company));
    }
    // Connected outside the loop, so only the query and the reading of its rows are timed.
    auto client = connectTo(database, sorvik::bench::benchSchemaSteps());
    qsizetype rows = 0;
    for (auto _ : state) {
        QString error;
        // Dates are stored as text of one fixed width, so comparing them as text follows time; the
        // bounds carry milliseconds as the rows do. March 2024 holds 2,678,400 seconds, at 1,262 a
        // bill some 2,120 rows.
        const auto result = QCoro::waitFor(orNothing(client->from("sale_bills")
                                                         .select("*, parties(party_name)")
                                                         .eq("company_id", company)
                                                         .gte("bill_date", "2024-03-01T00:00:00.000")
                                                         .lte("bill_date", "2024-03-31T23:59:59.999")
                                                         .order("bill_date", false)
                                                         .execute(),
            &error));
        if (!result) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rows = result->size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
}

// The ten-line invoice through the save class, on `address` (the cluster's
// socket, or the delay proxy), with the round trips each save paid.
void tenLineInvoiceSaves(benchmark::State &state, const QString &address)
{
    QString connectError;
    auto connecting = PostgresBackend::connect(address, schemaSteps());
    auto connected = QCoro::waitFor(orNothing(std::move(connecting), &connectError));
    if (!connected)
        qFatal("connecting failed: %s", qPrintable(connectError));
    std::shared_ptr<PostgresBackend> client = *connected;
    // The save below is handed a session and a draft but no client, so this one is installed as
    // the program's backend.
    setBackend(client);
    const QString company = insert(*client, "companies", Record { { "company_name", "Bench Traders" } });
    AppGlobals::currentCompanyId = company;
    const QString customer = insert(*client, "parties",
        Record { { "company_id", company }, { "party_name", "Walk-in" }, { "party_type", "Customer" },
            { "balance", 0 } });
    // One draft serves all the saves; only its bill number changes between them.
    sales::SaleBillDraft draft;
    draft.companyId = company;
    draft.customer = records::Party { .id = customer, .partyName = "Walk-in" };
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromRupees(10);
    draft.billTaxPercent = Decimal();
    // Each line takes 3 units, 2 sold and 1 free, so a stock of a million covers some 333,000
    // saves.
    for (int i = 0; i < 10; ++i) {
        const QString item = insert(*client, "items",
            Record {
                { "company_id", company }, { "name", QString("Item %1").arg(i) }, { "current_stock", 1e6 } });
        const QString batch = insert(*client, "batches",
            Record { { "company_id", company }, { "item_id", item }, { "batch_no", QString("B%1").arg(i) },
                { "batch_stock", 1e6 } });
        sales::SaleItemRow line;
        line.itemId = item;
        line.batchId = batch;
        line.quantity = Decimal::fromStored(2);
        line.freeQuantity = Decimal::fromStored(1);
        line.salePrice = Decimal::fromStored(10.5 + i);
        // Worked out from the quantity and price set just above, so it has to follow them; the
        // free unit is not part of it. The first line is 2 at 10.5, the last 2 at 19.5.
        line.totalPrice = documents::lineTotal(line.quantity, line.salePrice);
        // Five lines at 5 and five at 18, so the bill mixes two rates.
        line.gstRate = Decimal::fromStored((i % 2) ? 18 : 5);
        draft.lines.append(line);
    }
    int number = 0;
    // Read after the seeding, so the trips for connecting and for the 22 seed rows are left out of
    // the average.
    const quint64 tripsBefore = client->roundTrips();
    for (auto _ : state) {
        // A new number for each save, from INV-1 on, so no two bills of a run share one.
        draft.billNumber = QString("INV-%1").arg(++number);
        QString error;
        if (!QCoro::waitFor(orNothing(sales::SaleBillSaver::save(AppGlobals::session(), draft), &error))) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    // `number` counts the saves tried; the check avoids dividing by zero when the loop did not
    // run.
    if (number > 0)
        state.counters["round_trips"] = double(client->roundTrips() - tripsBefore) / number;
    // Lets go of the installed client, so it ends with this function.
    setBackend(nullptr);
}

void tenLineInvoiceSave(benchmark::State &state)
{
    // A new database on each call, as the numbers start again at INV-1 and earlier bills would add
    // to the tables.
    tenLineInvoiceSaves(state, cluster().uri(cluster().createDatabase()));
}

void tenLineInvoiceSaveAt25msRoundTrip(benchmark::State &state)
{
    // PostgreSQL names its socket file after the port: 5432 gives ".s.PGSQL.5432" in the socket
    // folder.
    const QString socket
        = cluster().socketDir() + QStringLiteral("/.s.PGSQL.") + QString::number(cluster().port());
    // Declared here so that it outlives the client, which is made and dropped inside the call
    // below.
    DelayProxy proxy(socket, std::chrono::microseconds(12500));
    // Over TCP the client library would by default try TLS first, which costs round trips when
    // connecting; the plain socket of the other case has none.
    const QString address = QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2?sslmode=disable")
                                .arg(proxy.port())
                                .arg(cluster().createDatabase());
    tenLineInvoiceSaves(state, address);
}

} // namespace

BENCHMARK(monthSalesList)->Unit(benchmark::kMillisecond);
BENCHMARK(tenLineInvoiceSave)->Unit(benchmark::kMillisecond);
// A fixed count keeps the library from calling the function again to find one. Each call waits for
// 22 seed inserts in turn, at 25 ms a trip at least 550 ms of untimed set-up.
BENCHMARK(tenLineInvoiceSaveAt25msRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
