#pragma once

class QApplication;

namespace sorvik::bench {

// The program's font and style sheet applied, and a first window painted,
// as the program has before any screen opens: the fonts are loaded and the
// style sheet's rules applied once. Without this the first figure of a run
// holds that cost as well.
void paintAsTheProgram(QApplication &app);

// The main() of a benchmark that opens screens: offscreen unless told
// otherwise, painted as the program paints (its font and its style sheet),
// then every registered benchmark.
int runScreenBenchmarks(int argc, char **argv);

} // namespace sorvik::bench
