// What a user waits for when a report opens over a long history: each
// tabular report's total and first window of rows (what the viewer shows
// first) for one month and for a whole year, at 100k and 1M invoices, with
// the peak memory of the load. The reports run without a window, as the
// viewer runs them.
#include "backend/embedded/embedded_backend.h"
#include "core/period_presets.h"
#include "features/reports/report_library.h"
#include "features/reports/report_reads.h"
#include "support/history_data.h"
#include "support/peak_memory.h"
#include "support/screen_bench_main.h"

#include <QCoro/QCoroTask>

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace sorvik;

namespace {

const QStringList kReports{"Sale Report", "Purchase Report", "Sale/Purchase by Party", "Party Wise Profit & Loss",
                           "All Parties Report", "Party Report by Items", "Item Report by Party",
                           "Discount Report", "GSTR-1", "GSTR-2", "GSTR-3B", "Sale Summary by HSN"};

// The total, then the first window: what the viewer awaits before it shows.
QCoro::Task<int> openReport(reports::ReportDefinition report, reports::ReportPeriod period)
{
    auto totalTask = report.total(period);
    const reports::ReportValue total = co_await totalTask;
    benchmark::DoNotOptimize(total);
    auto rowsTask = report.rows(period)(reports::kWindowRows);
    const reports::ReportRows rows = co_await rowsTask;
    co_return int(rows.size());
}

// Argument 0: invoices; argument 1: the report's place in kReports;
// argument 2: 0 for March 2026, 1 for the year 2025.
void reportOpens(benchmark::State &state)
{
    const auto data = bench::historyData(int(state.range(0)));
    const QString name = kReports.at(int(state.range(1)));
    const DateRange range = state.range(2) == 0 ? DateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)}
                                                : DateRange{QDate(2025, 1, 1), QDate(2025, 12, 31)};
    const reports::ReportPeriod period{data.company, rangeStartIso(range.start), rangeEndIso(range.end)};
    auto client = std::make_shared<backend::embedded::EmbeddedBackend>(data.folder);
    backend::setBackend(client);
    state.SetLabel(name.toStdString() + (state.range(2) == 0 ? " / month" : " / year"));
    double peak = 0;
    int rows = 0;
    bench::resetPeakMemory();
    for (auto _ : state) {
        rows = QCoro::waitFor(openReport(*reports::findReport(name), period));
        peak = std::max(peak, bench::peakMemoryMb());
    }
    state.counters["rows"] = rows;
    state.counters["peak_mb"] = peak;
    state.counters["goal_ms"] = state.range(0) >= 1000000 ? 1000 : 300;
    backend::setBackend(nullptr);
}

void reportArguments(benchmark::internal::Benchmark *b)
{
    for (const int invoices : {100000, 1000000})
        for (int report = 0; report < int(kReports.size()); ++report)
            for (const int span : {0, 1})
                b->Args({invoices, report, span});
}

} // namespace

BENCHMARK(reportOpens)->Apply(reportArguments)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return sorvik::bench::runScreenBenchmarks(argc, argv);
}
