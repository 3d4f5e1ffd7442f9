#pragma once

// The test programs of one folder are linked into one runner, so that their
// files compile together and link once. Each test file still ends with
// QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN: this header, part of
// the tests' precompiled headers, turns that main() into an entry the
// runner starts by the file's name ("runner test_stock_movements").

#include <QtTest>

namespace sorvik::test {

using TestMain = int (*)(int argc, char *argv[]);

// Registers the test of `sourceFile` under its name without folder and
// extension; true, so that it can initialise a static.
bool registerTestMain(const char *sourceFile, TestMain main);

// The registered test's main, or null.
TestMain registeredTestMain(const QString &name);
QStringList registeredTestNames();

} // namespace sorvik::test

#define SORVIK_TEST_JOIN2(a, b) a##b
#define SORVIK_TEST_JOIN(a, b) SORVIK_TEST_JOIN2(a, b)

// A test file's own main(), for a file that runs more than one test class.
#define SORVIK_TEST_MAIN_FUNCTION(function)                                                                  \
    static const bool SORVIK_TEST_JOIN(sorvikTestMain, __COUNTER__)                                          \
        = ::sorvik::test::registerTestMain(__FILE__, function);

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                  \
    static const bool SORVIK_TEST_JOIN(sorvikTestMain, __COUNTER__)                                          \
        = ::sorvik::test::registerTestMain(__FILE__, [](int argc, char *argv[]) -> int {                     \
              QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                             \
              __VA_ARGS__                                                                                    \
              TestObject tc;                                                                                 \
              QTEST_SET_MAIN_SOURCE_PATH                                                                     \
              return QTest::qExec(&tc, argc, argv);                                                          \
          });
