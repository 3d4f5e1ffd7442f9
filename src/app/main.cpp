#include "app/app_paths.h"
#include "app/command_line_answer.h"
#include "app/data_folder_opening.h"
#include "app/deep_link_relay.h"
#include "app/entry_options.h"
#include "app/first_frame_probe.h"
#include "app/guarded_network_factory.h"
#include "app/host_main_window.h"
#include "app/host_platform.h"
#include "app/host_services.h"
#include "app/instance_handover.h"
#include "app/instance_lock.h"
#include "app/main_window.h"
#include "app/opening_window.h"
#include "app/server_setting.h"
#include "app/startup_session.h"
#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/reset_link.h"
#include "backend/owner_only_files.h"
#include "core/debug_log.h"
#include "core/preferences.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    using namespace sorvik;

    // 0. The process: console and COM apartment where the platform has them.
    HostProcess hostProcess;

    // "--help" and "--version" answer on the console before anything needs a
    // display or touches the data folder.
    QStringList givenArguments;
    for (int i = 0; i < argc; ++i)
        givenArguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLineAnswer answer = answerCommandLine(givenArguments); answer.exitNow) {
        std::fputs(answer.text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }

    // 1. The UI binding.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvik"));
    QApplication::setApplicationName(QStringLiteral("Sorvik ERP"));
    QApplication::setApplicationVersion(QStringLiteral(SORVIK_VERSION_FULL));
    installApplicationFont();
    applyAppTheme(app);
    FirstFrameProbe::installWhenAsked(app);

    // One reader for every option; an option without its value ends the
    // program rather than open another database than the one asked for.
    const EntryOptions options = readEntryOptions(hostEntryArguments(QApplication::arguments()));
    if (!options.problem.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Sorvik ERP"), options.problem);
        return 1;
    }

    // One program per data folder: a second start hands its link to the
    // running one, or brings its window forward, and ends.
    const std::optional<QUrl> link = options.link;
    const DataFolderChoice choice = chooseDataFolder(options);
    // A folder the user picked that was already there keeps its modes: it
    // may be their home or their photos.
    if (choice.chosenByUser && QFileInfo::exists(choice.path))
        backend::leaveUsersFolderAlone(choice.path);
    QString folderProblem;
    if (!backend::makeOwnerOnlyFolder(choice.path, &folderProblem)) {
        dataFolderErrorWindow(choice.path, folderProblem)->exec();
        return 1;
    }
    // Every path to the folder (a link to it included) names one lock and one socket.
    const QString canonical = QFileInfo(choice.path).canonicalFilePath();
    const QString dataDir = canonical.isEmpty() ? choice.path : canonical;
    InstanceLock instanceLock(dataDir);
    DeepLinkRelay relay(instanceServerName(dataDir));
    switch (instanceLock.take()) {
    case InstanceLock::Outcome::Taken:
        break;
    case InstanceLock::Outcome::HeldByAnother:
        if (handOverToRunningInstance(relay, link))
            return 0;
        [[fallthrough]];
    case InstanceLock::Outcome::NotAnswering:
        notRespondingWindow(dataDir)->exec();
        return 1;
    case InstanceLock::Outcome::Unusable:
        dataFolderErrorWindow(dataDir, instanceLock.problem())->exec();
        return 1;
    }

    // Deep links, printing and URL launching, in that order.
    startHostServices(relay);

    // 2. Every HTTP client verifies certificates.
    GuardedNetworkFactory::install();

    // 3. The backend client with the session saved by an earlier run, behind
    // a window painted first.
    std::unique_ptr<SplashView> openingWindow = showOpeningWindow();
    // A second start meanwhile (the opening may upgrade a big file for a
    // while) brings this window forward; its link waits for the main window.
    std::optional<QUrl> linkWhileOpening;
    answerWhileOpening(relay, *openingWindow, linkWhileOpening);
    // A server that is set is the one used: when it cannot be reached the
    // program says so and ends, and never opens a database of its own.
    const std::optional<QString> server = serverAddressSetting(options);
    const OpenedDataFolder opened = server
        ? openServer(dataDir, *server)
        : openDataFolder(dataDir, showDamagedDatabase, openingWindow.get());
    if (!opened.client) {
        openingWindow.reset();
        if (server)
            QMessageBox::critical(nullptr, QStringLiteral("Sorvik ERP"), opened.failure->message());
        else
            databaseErrorWindow(opened.databasePath, *opened.failure)->exec();
        return 1;
    }
    backend::setBackend(opened.client);
    backend::AuthClient &auth = backend::backend().auth();
    // A staff entry's link is for the account signed in: it is opened once
    // the window shows, the session restored.
    const std::optional<QUrl> staffLink = link && backend::isStaffLink(*link) ? link : std::optional<QUrl>();
    const RecoveryLinkOutcome linkOutcome
        = QCoro::waitFor(prepareSession(auth, staffLink ? std::optional<QUrl>() : link));

    // 4. The root application: exit code 0 after a normal close, 1 when its
    // window cannot be created.
    return runMainWindow([&relay, &auth, linkOutcome, staffLink, &openingWindow,
                             &linkWhileOpening]() -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<MainWindow>();
        openingWindow.reset();
        MainWindow *shown = window.get();
        QObject::connect(&relay, &DeepLinkRelay::linkReceived, shown, [shown, &auth](const QUrl &received) {
            bringForward(*shown);
            if (backend::isStaffLink(received))
                showStaffLinkOutcome(*shown, openStaffLink(auth, received));
            else
                showLinkOutcome(*shown, openRecoveryLink(auth, received));
        });
        if (staffLink)
            QTimer::singleShot(0, shown,
                [shown, &auth, staffLink] { showStaffLinkOutcome(*shown, openStaffLink(auth, *staffLink)); });
        QObject::connect(&relay, &DeepLinkRelay::showRequested, shown, [shown] { bringForward(*shown); });
        QObject::connect(&relay, &DeepLinkRelay::linkRefused, shown, [shown] { showRefusedLink(*shown); });
        if (linkOutcome == RecoveryLinkOutcome::Refused)
            QTimer::singleShot(0, shown, [shown] { showRefusedLink(*shown); });
        if (linkWhileOpening) {
            QTimer::singleShot(0, shown, [shown, &auth, held = *linkWhileOpening] {
                if (backend::isStaffLink(held))
                    showStaffLinkOutcome(*shown, openStaffLink(auth, held));
                else
                    showLinkOutcome(*shown, openRecoveryLink(auth, held));
            });
        }
        return window;
    });
}
