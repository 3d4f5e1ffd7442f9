/*
 * Finds the address the update check may use and decides which addresses qualify. A non-blank
 * environment variable wins over the INI key; either text goes through acceptedUpdateSite(), which
 * tidies it and leaves the scheme and host rule to isAcceptedUpdateAddress().
 */
#include "core/update_check/update_site_setting.h"

#include <QDir>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

namespace sorvik::update {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parses literal IP addresses only and looks no name up, so any other host name gives a null
    // address and is not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString userConfigFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("sorvik-erp/config.ini"));
}

std::optional<QUrl> acceptedUpdateSite(const QString &address)
{
    QString text = address.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!isAcceptedUpdateAddress(url))
        return std::nullopt;
    return url;
}

bool isAcceptedUpdateAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

std::optional<QUrl> updateSiteFromSettings()
{
    const QString fromEnv = qEnvironmentVariable("SORVIK_UPDATE_SITE");
    // A non-blank but unacceptable variable gives nothing; the file is not tried instead.
    if (!fromEnv.trimmed().isEmpty())
        return acceptedUpdateSite(fromEnv);
    const QSettings config(userConfigFilePath(), QSettings::IniFormat);
    return acceptedUpdateSite(config.value(QStringLiteral("update_site")).toString());
}

} // namespace sorvik::update
