/*
 * Resolves the AI service's address and key and holds the process-wide client. Settings come from
 * the environment first, then from the user's configuration file, and an address passes the
 * acceptance rule before it is used. The client lives in one static slot that instance() fills on
 * demand and setInstance() replaces.
 */
#include "shared/platform/ai_service_client.h"

#include "core/update_check/update_site_setting.h"
#include "shared/platform/ai_service_client_desktop.h"

#include <QSettings>

namespace sorvik::platform {

namespace {

std::shared_ptr<AiServiceClient> &installedAiServiceClient()
{
    static std::shared_ptr<AiServiceClient> client;
    return client;
}

std::optional<QUrl> acceptedAiBaseAddress(const QString &address)
{
    QString text = address.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // The key must never ride in the address, so none may carry a query.
    if (!url.isValid() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()
        || !isAcceptedAiAddress(url))
        return std::nullopt;
    return url;
}

} // namespace

bool isAcceptedAiAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1"));
}

AiServiceSettings aiServiceSettingsFromEnvironment()
{
    QString address = qEnvironmentVariable("SORVIK_AI_BASE_URL");
    QString key = qEnvironmentVariable("SORVIK_AI_KEY");
    // Each value falls back on its own, so an environment address can pair with a key from the
    // file. A non-blank but unacceptable environment address does not fall back.
    if (address.trimmed().isEmpty() || key.trimmed().isEmpty()) {
        const QSettings config(update::userConfigFilePath(), QSettings::IniFormat);
        if (address.trimmed().isEmpty())
            address = config.value(QStringLiteral("ai_base_url")).toString();
        if (key.trimmed().isEmpty())
            key = config.value(QStringLiteral("ai_key")).toString();
    }
    AiServiceSettings settings;
    // A refused address becomes an empty QUrl, which makes isSetUp() false.
    settings.baseAddress = acceptedAiBaseAddress(address).value_or(QUrl());
    settings.key = key.trimmed();
    return settings;
}

AiServiceClient &AiServiceClient::instance()
{
    // Bound by reference, so the default created below stays in the slot for later calls.
    std::shared_ptr<AiServiceClient> &client = installedAiServiceClient();
    if (!client)
        client = std::make_shared<DesktopAiServiceClient>();
    return *client;
}

void AiServiceClient::setInstance(std::shared_ptr<AiServiceClient> client)
{
    installedAiServiceClient() = std::move(client);
}

QString aiFileTooLargeMessage()
{
    return QStringLiteral("The file is larger than %1 MB; the AI service reads files up to that size.")
        .arg(kAiMaxFileBytes / (1024 * 1024));
}

} // namespace sorvik::platform
