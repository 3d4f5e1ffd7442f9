/*
 * Finds the address of a shared PostgreSQL server and tests whether it may be used. The lookup
 * asks its sources in a fixed order and trims what it finds, so a blank environment value falls
 * through to the configuration file. The test only parses the address with libpq and opens no
 * connection.
 */
#include "app/server_setting.h"

#include "app/entry_options.h"

#include "core/update_check/update_site_setting.h"

#include <QSettings>

#include <libpq-fe.h>

namespace sorvik {

namespace {

std::optional<QString> nonEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

std::optional<QString> serverAddressSetting(const EntryOptions &options)
{
    // An option that is given settles the matter: when it is blank the result is "nothing set",
    // and neither the environment nor the file is asked.
    if (options.server)
        return nonEmpty(*options.server);
    if (const auto fromEnvironment = nonEmpty(qEnvironmentVariable("SORVIK_SERVER")))
        return fromEnvironment;
    const QSettings config(update::userConfigFilePath(), QSettings::IniFormat);
    return nonEmpty(config.value(QStringLiteral("server")).toString());
}

QString serverAddressProblem(const QString &address)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        // libpq's message names the part it could not read; the address itself is not repeated.
        const QString reason = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        if (error)
            PQfreemem(error);
        return QStringLiteral("The server address is not a valid connection address: %1").arg(reason);
    }
    QString problem;
    // libpq ends the array with an entry whose keyword is null; val is null for an option that has
    // no value.
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            problem = QStringLiteral("The server address carries a password. Remove it from the address and "
                                     "put it in ~/.pgpass (or PGPASSWORD) on this machine.");
    }
    PQconninfoFree(options);
    return problem;
}

} // namespace sorvik
