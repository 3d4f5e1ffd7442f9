#pragma once

class QNetworkAccessManager;
class QObject;

namespace sorvik {

// The one source of HTTP clients: every client verifies server certificates
// the standard way, and nothing in the program ignores TLS errors.
class GuardedNetworkFactory
{
public:
    // Makes peer verification the process default; call once at start-up.
    static void install();
    // A client with strict transport security on, owned by `parent`; TLS
    // errors are logged and the request fails.
    static QNetworkAccessManager *createClient(QObject *parent);
};

} // namespace sorvik
