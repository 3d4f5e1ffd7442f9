// Refusing a text far beyond its column's length (a 300 MB product name):
// the length is read where the row keeps it, before any copy, so
// refusing adds nothing to the peak the caller's own row made
// (`refusal_extra_mb`). Measured: refusal_extra_mb 0 (it was 600 MB, and
// 24 s where it now takes 1.6 s); under /usr/bin/time -v the peak from the
// refusal's start (the bench resets it) is 328 MB for the 300 MB text.
//
// The same text through the owners of the program's writes
// (`refuseThroughTheOwners`): each checks the length of what it is handed
// first, a row's text measured where the row keeps it, a typed text by its
// size. Measured with 300 MB: ASCII, the item owner 0.35 ms and the expense
// saver 0.2 ms, nothing added to the peak (before, the item, party, staff
// and company owners took 0.6 to 1.7 s beyond making the row, and the
// import 11 s, its look-up of the name failing as a pattern too complex); "₹",
// the item owner 1.8 s and 900 MB (the one UTF-8 reading of a text a row
// keeps as UTF-16), the expense saver 0.2 ms.
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "core/expenses/expense_writes.h"
#include "core/items/item_writes.h"
#include "support/bench_main.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace sorvik;

namespace {

constexpr qsizetype kLongText = 300 * 1024 * 1024;

// The process's resident and peak resident size from /proc, in MB.
double statusMb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Starts the peak afresh at what is resident now (Linux: "5" to clear_refs).
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QCoro::Task<bool> refused(backend::embedded::EmbeddedBackend &db, backend::Record row)
{
    try {
        co_await db.from(QStringLiteral("items")).insert(std::move(row)).execute();
    } catch (const backend::BackendError &) {
        co_return true;
    }
    co_return false;
}

void refuseAHugeName(benchmark::State &state)
{
    QTemporaryDir dir;
    backend::embedded::EmbeddedBackend db(dir.path());
    double rowPeakMb = 0;
    double refusalPeakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        backend::Record row { { QStringLiteral("name"), QString(kLongText, QLatin1Char('x')) } };
        resetPeak();
        rowPeakMb = statusMb("VmRSS");
        state.ResumeTiming();
        if (!QCoro::waitFor(refused(db, std::move(row))))
            state.SkipWithError("the huge name was stored");
        refusalPeakMb = statusMb("VmHWM");
    }
    state.counters["text_mb"] = double(kLongText) / (1024 * 1024);
    // What the caller's row holds, and what refusing it added on top.
    state.counters["row_mb"] = rowPeakMb;
    state.counters["refusal_extra_mb"] = refusalPeakMb - rowPeakMb;
}

template <typename T> QCoro::Task<bool> refusedTask(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const backend::BackendError &) {
        co_return true;
    }
    co_return false;
}

// Arguments: 0 the item owner (a row), 1 the expense saver (a typed text);
// and 0 for ASCII, 1 for "₹" (a row then keeps the text as UTF-16).
void refuseThroughTheOwners(benchmark::State &state)
{
    QTemporaryDir dir;
    auto client = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path());
    backend::setBackend(client);
    const QChar character = state.range(1) == 0 ? QChar(u'x') : QChar(u'\u20B9');
    double rowPeakMb = 0;
    double refusalPeakMb = 0;
    // Made before the loop and dropped after it, so freeing them is not timed.
    QString text;
    backend::Record item;
    expenses::Expense expense;
    for (auto _ : state) {
        state.PauseTiming();
        text = QString(kLongText, character);
        item = backend::Record { { QStringLiteral("name"), text } };
        expense.category = QStringLiteral("Rent");
        expense.amount = Money::fromRupees(1);
        expense.note = text;
        resetPeak();
        rowPeakMb = statusMb("VmRSS");
        state.ResumeTiming();
        const bool refused = state.range(0) == 0
            ? QCoro::waitFor(refusedTask(items::createItem(Session(), item, {})))
            : QCoro::waitFor(refusedTask(expenses::saveExpense(Session(), expense)));
        if (!refused)
            state.SkipWithError("the huge text was stored");
        refusalPeakMb = statusMb("VmHWM");
    }
    backend::setBackend(nullptr);
    state.counters["refusal_extra_mb"] = refusalPeakMb - rowPeakMb;
}

} // namespace

BENCHMARK(refuseThroughTheOwners)
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(refuseAHugeName)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
