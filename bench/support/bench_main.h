#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace sorvik::bench {

// The main() of a benchmark: an application of the given kind (the backend
// answers through its event loop), then every registered benchmark.
template <typename Application = QCoreApplication> int runBenchmarks(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace sorvik::bench
