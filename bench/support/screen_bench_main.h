#pragma once

namespace sorvik::bench {

// The main() of a benchmark that opens screens: offscreen unless told
// otherwise, painted as the program paints (its font and its style sheet),
// then every registered benchmark.
int runScreenBenchmarks(int argc, char **argv);

} // namespace sorvik::bench
