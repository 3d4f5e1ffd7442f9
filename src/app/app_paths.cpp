#include "app/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace sorvik {

QString resolveDataDir(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--data-dir") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (arg.startsWith(QLatin1String("--data-dir=")))
            return QDir(arg.mid(11)).absolutePath();
    }
    const QString fromEnv = qEnvironmentVariable("SORVIK_DATA_DIR");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace sorvik
