/*
 * Keeps a process-wide map from a test file's base name to its entry function, filled during
 * static initialisation and read once main() looks up the requested test.
 */
#include "support/test_runner.h"

#include <QFileInfo>
#include <QHash>

namespace sorvik::test {

namespace {

QHash<QString, TestMain> &registry()
{
    // Built on the first call, so registrations from other files' static initialisers never reach
    // an unconstructed map.
    static QHash<QString, TestMain> mains;
    return mains;
}

} // namespace

bool registerTestMain(const char *sourceFile, TestMain main)
{
    const QString name = QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName();
    if (registry().contains(name))
        qFatal("Two tests named %s in one runner", qPrintable(name));
    registry().insert(name, main);
    return true;
}

TestMain registeredTestMain(const QString &name)
{
    return registry().value(name);
}

QStringList registeredTestNames()
{
    QStringList names = registry().keys();
    names.sort();
    return names;
}

} // namespace sorvik::test
