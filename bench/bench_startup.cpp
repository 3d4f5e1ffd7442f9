// Cold start over a busy shop's history (10k, 100k and 1M invoices), each
// run in a fresh process:
// - program: the real program started on the data folder, from the start
//   of the process to its first window painted (goal under 300 ms);
// - dashboard: the program's data-folder opening followed by the dashboard,
//   to its first frame and to its figures filled in, with the peak memory
//   once they are (goal under 150 MB).
#include "support/history_data.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace sorvik;

namespace {

constexpr double kFirstFrameGoalMs = 300.0;
constexpr double kPeakGoalMb = 150.0;

struct ProbeRun
{
    double firstFrameMs = 0;
    double loadedMs = 0;
    double peakMb = 0;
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
            const double peakMb = line.section(QStringLiteral("peak_kb="), 1).toDouble() / 1024.0;
            if (line.startsWith(QLatin1String("first-frame")) && run.firstFrameMs == 0) {
                run.firstFrameMs = ms;
                run.peakMb = peakMb;
            } else if (line.startsWith(QLatin1String("loaded"))) {
                run.loadedMs = ms;
                run.peakMb = peakMb;
            }
            done = done || line.startsWith(lastLine);
        }
    }
    if (!done)
        run.failure = QStringLiteral("%1 printed no \"%2\" line").arg(program, lastLine);
    if (!process.waitForFinished(10000))
        process.kill();
    return run;
}

void report(benchmark::State &state, const ProbeRun &first, double sumFirstMs, double sumLoadedMs, int runs)
{
    state.counters["first_frame_ms"] = sumFirstMs / runs;
    state.counters["first_frame_goal_ms"] = kFirstFrameGoalMs;
    if (first.loadedMs > 0) {
        state.counters["filled_in_ms"] = sumLoadedMs / runs;
        state.counters["peak_MB"] = first.peakMb;
        state.counters["peak_goal_MB"] = kPeakGoalMb;
    } else {
        state.counters["peak_at_first_frame_MB"] = first.peakMb;
    }
}

void measure(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &lastLine)
{
    runProbe(program, arguments, lastLine); // warms the file cache
    ProbeRun first;
    double sumFirstMs = 0;
    double sumLoadedMs = 0;
    int runs = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe(program, arguments, lastLine);
        if (!run.failure.isEmpty()) {
            state.SkipWithError(qPrintable(run.failure));
            return;
        }
        state.SetIterationTime(run.firstFrameMs / 1000.0);
        if (runs == 0)
            first = run;
        sumFirstMs += run.firstFrameMs;
        sumLoadedMs += run.loadedMs;
        ++runs;
    }
    if (runs > 0)
        report(state, first, sumFirstMs, sumLoadedMs, runs);
}

void programFirstFrame(benchmark::State &state)
{
    const bench::HistoryData data = bench::historyData(int(state.range(0)));
    measure(state, QStringLiteral(SORVIK_PROGRAM_PATH), { QStringLiteral("--data-dir"), data.folder },
        QStringLiteral("first-frame"));
}

void dashboardFilledIn(benchmark::State &state)
{
    const bench::HistoryData data = bench::historyData(int(state.range(0)));
    measure(state, QStringLiteral(SORVIK_DASHBOARD_PROBE_PATH), { data.folder, data.company }, QStringLiteral("loaded"));
}

} // namespace

BENCHMARK(programFirstFrame)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(dashboardFilledIn)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
