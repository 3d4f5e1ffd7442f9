#include "app/app_paths.h"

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

DataFolderChoice chooseDataFolder(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--data-dir") && i + 1 < arguments.size())
            return { absoluteFolder(arguments.at(i + 1)), true };
        if (arg.startsWith(QLatin1String("--data-dir=")))
            return { absoluteFolder(arg.mid(11)), true };
    }
    const QString fromEnv = qEnvironmentVariable("SORVIK_DATA_DIR");
    if (!fromEnv.isEmpty())
        return { absoluteFolder(fromEnv), true };
    return { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), false };
}

} // namespace sorvik
