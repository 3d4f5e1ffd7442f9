#include "app/app_paths.h"
#include "app/app_theme.h"
#include "app/data_folder_opening.h"
#include "app/deep_link_relay.h"
#include "app/instance_lock.h"
#include "app/instance_handover.h"
#include "app/my_app.h"
#include "app/my_http_overrides.h"
#include "app/startup_session.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/owner_only_files.h"
#include "core/app_fonts.h"
#include "core/debug_log.h"
#include "core/preferences.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    using namespace sorvik;

    // 1. The UI binding.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvik"));
    QApplication::setApplicationName(QStringLiteral("Sorvik ERP"));
    QApplication::setApplicationVersion(QStringLiteral(SORVIK_VERSION_FULL));
    installApplicationFont();
    applyAppTheme(app);

    // One program per data folder: a second start hands its reset link to the
    // running one, or brings its window forward, and ends.
    const std::optional<QUrl> link = deepLinkFromArguments(QApplication::arguments());
    const QString dataDir = resolveDataDir(QApplication::arguments());
    backend::makeOwnerOnlyFolder(dataDir);
    InstanceLock instanceLock(dataDir);
    DeepLinkRelay relay(instanceServerName(dataDir));
    if (!instanceLock.tryAcquire())
        return handOverToRunningInstance(relay, link);
    relay.listen();

    // 2. Every HTTP client verifies certificates.
    MyHttpOverrides::install();

    // 3. The backend client with the session saved by an earlier run.
    const OpenedDataFolder opened = openDataFolder(dataDir);
    if (!opened.client) {
        databaseErrorWindow(opened.databasePath, *opened.failure)->exec();
        return 1;
    }
    backend::setBackend(opened.client);
    backend::AuthClient &auth = backend::backend().auth();
    const RecoveryLinkOutcome linkOutcome = QCoro::waitFor(prepareSession(auth, link));

    // 4. The root application.
    MyApp window;
    window.resize(1280, 720);
    window.move(10, 10);
    QObject::connect(&relay, &DeepLinkRelay::linkReceived, &window, [&window, &auth](const QUrl &received) {
        bringForward(window);
        showLinkOutcome(window, openRecoveryLink(auth, received));
    });
    QObject::connect(&relay, &DeepLinkRelay::showRequested, &window, [&window] { bringForward(window); });
    QObject::connect(&relay, &DeepLinkRelay::linkRefused, &window, [&window] { showRefusedLink(window); });
    window.show();
    if (linkOutcome == RecoveryLinkOutcome::Refused)
        showRefusedLink(window);
    return app.exec();
}
