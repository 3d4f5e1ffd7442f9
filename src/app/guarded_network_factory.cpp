/*
 * Sets the TLS defaults for the process and builds the HTTP clients that work under them. install
 * changes Qt's default SSL configuration, so it has to run before the first request.
 */
#include "app/guarded_network_factory.h"

#include "core/debug_log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

namespace sorvik {

void GuardedNetworkFactory::install()
{
    // Without a TLS library there is no configuration to change.
    if (!QSslSocket::supportsSsl())
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslConfiguration::setDefaultConfiguration(config);
}

QNetworkAccessManager *GuardedNetworkFactory::createClient(QObject *parent)
{
    auto *client = new QNetworkAccessManager(parent);
    client->setStrictTransportSecurityEnabled(true);
    // Redirects are followed, except from https to http.
    client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The handler only logs: since ignoreSslErrors is not called, Qt fails the request.
    QObject::connect(client, &QNetworkAccessManager::sslErrors, client,
        [](QNetworkReply *reply, const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &e : errors)
                texts << e.errorString();
            logError(QStringLiteral("TLS error for %1: ").arg(reply->url().host()),
                texts.join(QStringLiteral("; ")));
        });
    return client;
}

} // namespace sorvik
