/*
 * Stops a test run whose data or config folder is not redirected, and resolves fixture names
 * against the compiled-in tests folder.
 */
#include "support/test_support.h"

#include <QDir>
#include <QtGlobal>

namespace sorvik::test {

void requireIsolatedHome()
{
    // A variable set to an empty string counts as unset.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") || qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qFatal("tests must run through CTest, which isolates the data and config folders");
}

QString fixturePath(const QString &relative)
{
    return QDir(QStringLiteral(SORVIK_TESTS_DIR)).filePath(relative);
}

} // namespace sorvik::test
