#include "app/app_paths.h"

#include "app/entry_options.h"

#include <QDir>
#include <QStandardPaths>

namespace sorvik {

namespace {

// "~" and "~/x" as a shell would have expanded them: "--data-dir=~/x"
// reaches the program unexpanded.
QString absoluteFolder(const QString &typed)
{
    if (typed == QLatin1String("~"))
        return QDir::homePath();
    if (typed.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::home().filePath(typed.mid(2)));
    return QDir(typed).absolutePath();
}

} // namespace

DataFolderChoice chooseDataFolder(const EntryOptions &options)
{
    if (options.dataDir)
        return { absoluteFolder(*options.dataDir), true };
    const QString fromEnv = qEnvironmentVariable("SORVIK_DATA_DIR");
    if (!fromEnv.isEmpty())
        return { absoluteFolder(fromEnv), true };
    return { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), false };
}

} // namespace sorvik
