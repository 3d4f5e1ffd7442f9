#include "support/test_runner.h"

#include <cstdio>
#include <vector>

// "runner <test> [Qt Test arguments]": runs that one test as its own program
// would, with the test's name in place of the program's for Qt Test.
int main(int argc, char *argv[])
{
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const sorvik::test::TestMain testMain = sorvik::test::registeredTestMain(name);
    if (!testMain) {
        std::fprintf(stderr, "Usage: %s <test> [arguments]\nTests here:\n", argv[0]);
        for (const QString &known : sorvik::test::registeredTestNames())
            std::fprintf(stderr, "  %s\n", qPrintable(known));
        return 2;
    }
    std::vector<char *> rest { argv[0] };
    for (int i = 2; i < argc; ++i)
        rest.push_back(argv[i]);
    rest.push_back(nullptr);
    return testMain(int(rest.size()) - 1, rest.data());
}
