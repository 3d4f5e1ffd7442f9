#include "support/screen_bench_main.h"

#include "core/app_fonts.h"
#include "shared/desktop/app_theme.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace sorvik::bench {

int runScreenBenchmarks(int argc, char **argv)
{
    // The figures need no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationFont();
    applyAppTheme(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace sorvik::bench
