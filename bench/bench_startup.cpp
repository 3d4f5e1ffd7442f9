// Start-up over a busy shop's history (10k, 100k and 1M invoices), each run
// in a fresh process, with the file cache warm and cold (the database's
// pages dropped before each run; the program's libraries stay cached):
// - programMainWindow: the real program started on the data folder, from
//   exec to its first frame (the splash) and to its main window painted
//   (goal under 400 ms warm, under 1.5 s cold);
// - dashboardShown: the same start on a shop that was used before (an owner
//   signed in, the company remembered) through the real gate and company
//   choice to the home screen's figures shown, with the peak memory once they
//   are (goal under 150 MB). The gate's splash wait and the chooser's pause
//   are part of it; `after_chooser_ms` is the part after the chooser showed,
//   `after_home_ms` the part after the home screen showed (goal under 500 ms).
#include "support/bench_main.h"
#include "support/history_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace sorvik;

namespace {

constexpr double kMainWindowWarmGoalMs = 400.0;
constexpr double kMainWindowColdGoalMs = 1500.0;
constexpr double kPeakGoalMb = 150.0;

// The time from exec of each line a probe printed ("<name> peak_kb=<n>").
struct ProbeRun
{
    QHash<QString, double> ms;
    QHash<QString, double> peakMb;
    QString failure;
};

// Starts `program` and times the lines it prints from the start of the
// process; stops at `lastLine` or when it exits.
ProbeRun runProbe(const QString &program, const QStringList &arguments, const QString &lastLine)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SORVIK_FIRST_FRAME_PROBE"), QStringLiteral("quit"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    ProbeRun run;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    bool done = false;
    while (!done && process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            const QString name = line.section(QLatin1Char(' '), 0, 0);
            if (!run.ms.contains(name)) {
                run.ms.insert(name, ms);
                run.peakMb.insert(name, line.section(QStringLiteral("peak_kb="), 1).toDouble() / 1024.0);
            }
            done = done || name == lastLine;
        }
    }
    if (!done)
        run.failure = QStringLiteral("%1 printed no \"%2\" line").arg(program, lastLine);
    // The program ends after its last line (its whole-file check stops
    // then); no figure counts the ending.
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished();
    return run;
}

// Drops the database's pages from the file cache: the next start reads them
// from the disk.
void dropFileCache(const QString &folder)
{
    for (const QString &name : { QStringLiteral("sorvik.db"), QStringLiteral("sorvik.db-wal") }) {
        const QByteArray path = QDir(folder).filePath(name).toLocal8Bit();
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Runs the probe once per iteration (after one warming run when warm) and
// reports the best and the median of each of `lines`, timed by `lastLine`.
void measure(benchmark::State &state, const QString &program, const QStringList &arguments,
    const QString &folder, const QStringList &lines, bool cold)
{
    const QString lastLine = lines.constLast();
    if (!cold)
        runProbe(program, arguments, lastLine);
    QHash<QString, QList<double>> times;
    double peakMb = 0;
    for (auto _ : state) {
        if (cold)
            dropFileCache(folder);
        const ProbeRun run = runProbe(program, arguments, lastLine);
        if (!run.failure.isEmpty()) {
            state.SkipWithError(qPrintable(run.failure));
            return;
        }
        state.SetIterationTime(run.ms.value(lastLine) / 1000.0);
        for (const QString &line : lines)
            times[line].append(run.ms.value(line));
        if (run.ms.contains(QStringLiteral("companies")))
            times[QStringLiteral("after_chooser")].append(
                run.ms.value(lastLine) - run.ms.value(QStringLiteral("companies")));
        if (run.ms.contains(QStringLiteral("dashboard")))
            times[QStringLiteral("after_home")].append(
                run.ms.value(lastLine) - run.ms.value(QStringLiteral("dashboard")));
        peakMb = std::max(peakMb, run.peakMb.value(lastLine));
    }
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        const QString name = QString(it.key()).replace(QLatin1Char('-'), QLatin1Char('_'));
        state.counters[(name + QStringLiteral("_ms")).toStdString()] = median(it.value());
        state.counters[(name + QStringLiteral("_best_ms")).toStdString()]
            = *std::min_element(it->cbegin(), it->cend());
    }
    state.counters["peak_MB"] = peakMb;
    state.SetLabel(cold ? "cold cache" : "warm cache");
}

// Argument 0: invoices; argument 1: 1 for a cold file cache.
void programMainWindow(benchmark::State &state)
{
    const bench::HistoryData data = bench::historyData(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    measure(state, QStringLiteral(SORVIK_PROGRAM_PATH), { QStringLiteral("--data-dir"), data.folder },
        data.folder, { QStringLiteral("first-frame"), QStringLiteral("main-window") }, cold);
    state.counters["goal_ms"] = cold ? kMainWindowColdGoalMs : kMainWindowWarmGoalMs;
}

void dashboardShown(benchmark::State &state)
{
    const bench::HistoryData data = bench::signedInShop(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    measure(state, QStringLiteral(SORVIK_DASHBOARD_PROBE_PATH), { data.folder }, data.folder,
        { QStringLiteral("first-frame"), QStringLiteral("main-window"), QStringLiteral("companies"),
            QStringLiteral("dashboard"), QStringLiteral("loaded") },
        cold);
    state.counters["peak_goal_MB"] = kPeakGoalMb;
}

void startupArguments(benchmark::internal::Benchmark *b)
{
    for (const int invoices : { 10000, 100000, 1000000 })
        for (const int cold : { 0, 1 })
            b->Args({ invoices, cold });
}

} // namespace

BENCHMARK(programMainWindow)
    ->Apply(startupArguments)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(dashboardShown)
    ->Apply(startupArguments)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return sorvik::bench::runBenchmarks(argc, argv);
}
