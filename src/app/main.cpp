#include "app/app_paths.h"
#include "app/app_theme.h"
#include "app/deep_link_relay.h"
#include "app/host_main_window.h"
#include "app/host_platform.h"
#include "app/host_services.h"
#include "app/my_app.h"
#include "app/my_http_overrides.h"
#include "app/server_setting.h"
#include "app/startup_session.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/preferences_session_store.h"
#include "backend/postgres/postgres_backend.h"
#include "core/app_fonts.h"
#include "core/debug_log.h"
#include "core/preferences.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    using namespace sorvik;

    // 0. The process: console and COM apartment where the platform has them.
    HostProcess hostProcess;

    // 1. The UI binding.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvik"));
    QApplication::setApplicationName(QStringLiteral("Sorvik ERP"));
    QApplication::setApplicationVersion(QStringLiteral(SORVIK_VERSION_FULL));
    installApplicationFont();
    applyAppTheme(app);

    const QStringList arguments = hostEntryArguments(QApplication::arguments());

    // Deep links, printing and URL launching, in that order. A second start
    // hands its reset link to the running program and ends.
    const std::optional<QUrl> link = deepLinkFromArguments(arguments);
    DeepLinkRelay relay(DeepLinkRelay::defaultServerName());
    const HostServicesStarted services = startHostServices(relay);
    if (!services.linksListening && link && relay.sendToRunning(*link))
        return 0;

    // 2. Every HTTP client verifies certificates.
    MyHttpOverrides::install();

    // 3. The backend client with the session saved by an earlier run.
    const QString dataDir = resolveDataDir(arguments);
    QDir().mkpath(dataDir);
    Preferences::setInstance(std::make_shared<Preferences>(QDir(dataDir).filePath(QStringLiteral("preferences.json"))));
    try {
        backend::EmbeddedAuthOptions options;
        options.dataDir = dataDir;
        auto auth = std::make_unique<backend::EmbeddedAuth>(
            options, std::make_shared<backend::PreferencesSessionStore>(Preferences::instance()));
        if (const std::optional<QString> server = serverAddressSetting(arguments)) {
            // A shop's shared server. Connecting waits on the event loop and
            // gives up after the connect timeout with the host in the message.
            const QString problem = serverAddressProblem(*server);
            if (!problem.isEmpty())
                throw backend::BackendError(problem, QStringLiteral("08001"));
            std::shared_ptr<backend::postgres::PostgresBackend> client;
            std::optional<backend::BackendError> failure;
            QCoro::waitFor([&]() -> QCoro::Task<void> {
                try {
                    client = co_await backend::postgres::PostgresBackend::connect(*server);
                } catch (const backend::BackendError &error) {
                    failure = error;
                }
            }());
            if (failure)
                throw *failure;
            client->setAuth(std::move(auth));
            backend::setBackend(client);
        } else {
            auto client = backend::embedded::openEmbeddedBackend(dataDir);
            client->setAuth(std::move(auth));
            backend::setBackend(client);
        }
    } catch (const backend::BackendError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Sorvik ERP"), e.message());
        logError(QStringLiteral("Error opening the database: "), e.toString());
        return 1;
    }
    backend::AuthClient &auth = backend::backend().auth();
    QCoro::waitFor(prepareSession(auth, link));

    // 4. The root application: exit code 0 after a normal close, 1 when its
    // window cannot be created.
    return runMainWindow([&relay, &auth]() -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<MyApp>();
        MyApp *shown = window.get();
        QObject::connect(&relay, &DeepLinkRelay::linkReceived, shown, [shown, &auth](const QUrl &received) {
            shown->showNormal();
            shown->raise();
            shown->activateWindow();
            openRecoveryLink(auth, received);
        });
        return window;
    });
}
