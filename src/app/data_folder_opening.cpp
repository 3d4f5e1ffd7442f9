/*
 * Opens the program's data, either from a database file in the data folder or from a PostgreSQL
 * server, and builds the message boxes for when that fails. Both openings go through the same
 * stages: get a business connection, install the preferences, then attach an account service that
 * keeps its sessions in those preferences. The client is put in the result last, so a result with
 * a failure has no client. The local opening also leaves a whole-file check running, whose bad
 * news arrives later through a callback rather than in the result.
 */
#include "app/data_folder_opening.h"

#include "app/database_upgrade.h"
#include "app/server_setting.h"
#include "backend/embedded/database_check.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/account_store.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/sqlite_account_store.h"
#include "backend/postgres/postgres_backend.h"
#include "core/debug_log.h"
#include "core/preferences.h"
#include "core/preferences_session_store.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QTimer>

namespace sorvik {

namespace {

// Calls `onDamage` once the backend's whole-file check reports damage.
void watchWholeFileCheck(const backend::embedded::EmbeddedBackend &client, const QString &databasePath,
    DatabaseDamageHandler onDamage)
{
    // The check may already be over or still be running, and the two cases are handled separately
    // below.
    const QFuture<QString> check = client.wholeFileCheck();
    const auto report = [databasePath, onDamage](const QString &problems) {
        // A check stopped by the closing program found nothing to show.
        if (problems.isEmpty() || problems == backend::embedded::wholeCheckStopped())
            return;
        // The problems go in twice: inside the full message for the log, and alone as the details,
        // which databaseErrorWindow prefers because it prints the path on a line of its own.
        const backend::BackendError failure(
            QStringLiteral("The database %1 cannot be used: %2").arg(databasePath, problems),
            QStringLiteral("database_unusable"), problems);
        logError(QStringLiteral("Error checking the database: "), failure.toString());
        onDamage(databasePath, failure);
    };
    // With the result already there, the handler runs inside this call, before openDataFolder has
    // returned to its caller.
    if (check.isFinished()) {
        report(check.result());
        return;
    }
    // Owned by the application object, which must exist by now, because the watcher has to outlive
    // this function; it deletes itself once the check ends.
    auto *watcher = new QFutureWatcher<QString>(qApp);
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, watcher, [watcher, report] {
        watcher->deleteLater();
        report(watcher->result());
    });
    // Set after connecting, so that a check ending in between still has its finished signal
    // delivered.
    watcher->setFuture(check);
}

} // namespace

void showDamagedDatabase(const QString &databasePath, const backend::BackendError &failure)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    // exec() runs its own event loop and returns when the user closes the box; the exit calls
    // below come after that.
    databaseErrorWindow(databasePath, failure)->exec();
    // Now if the program runs, else as soon as it starts to.
    QCoreApplication::exit(1);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

// Runs the upgrade if a window was given, then opens the file, installs the preferences and
// attaches the accounts. A BackendError at any of these stages is logged and returned in
// `failure`; other exception types pass through to the caller.
OpenedDataFolder openDataFolder(
    const QString &dataDir, DatabaseDamageHandler onDamage, SplashView *upgradeWindow)
{
    OpenedDataFolder opened;
    opened.databasePath = QDir(dataDir).filePath(QStringLiteral("sorvik.db"));
    // Stays false without an upgrade window, which makes openEmbeddedBackend do its own check.
    bool checked = false;
    std::shared_ptr<backend::AccountConnection> accounts;
    if (upgradeWindow) {
        UpgradeOutcome upgrade = upgradeShowingProgress(dataDir, *upgradeWindow);
        if (upgrade.failure) {
            logError(QStringLiteral("Error upgrading the database: "), upgrade.failure->toString());
            opened.failure = upgrade.failure;
            return opened;
        }
        checked = upgrade.checked;
        accounts = std::move(upgrade.accounts);
    }
    try {
        // The business connection first: it checks the file (unless the
        // upgrade did just now) before anything, the account tables
        // included, may write to it.
        auto client = backend::embedded::openEmbeddedBackend(dataDir, checked);
        // `onDamage` is moved away here and must not be used further down.
        watchWholeFileCheck(*client, opened.databasePath, std::move(onDamage));
        // Must come before the session store is made, since that store is built on
        // Preferences::instance().
        Preferences::setInstance(
            std::make_shared<Preferences>(QDir(dataDir).filePath(QStringLiteral("preferences.json"))));
        backend::EmbeddedAuthOptions options;
        options.dataDir = dataDir;
        auto sessions = std::make_shared<PreferencesSessionStore>(Preferences::instance());
        // Reuses the account connection the upgrade made ready, if there is one; otherwise
        // EmbeddedAuth is built without a store and has to get its own.
        client->setAuth(accounts ? std::make_unique<backend::EmbeddedAuth>(options, std::move(sessions),
                            std::make_unique<backend::SqliteAccountStore>(std::move(*accounts)))
                                 : std::make_unique<backend::EmbeddedAuth>(options, std::move(sessions)));
        // Reached only when nothing above threw; on an error the local `client` is released and
        // `opened.client` stays empty.
        opened.client = std::move(client);
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error opening the database: "), e.toString());
        opened.failure = e;
    }
    return opened;
}

namespace {

// Turns a thrown connection error into a value, so openServer can test `failure` after the wait.
// The address is taken by value so that the coroutine keeps its own copy while suspended. The two
// pointers lead to the caller's locals, which stay alive because the caller waits for the task to
// end.
QCoro::Task<void> connectToServer(QString address,
    std::shared_ptr<backend::postgres::PostgresBackend> *client,
    std::optional<backend::BackendError> *failure)
{
    try {
        *client = co_await backend::postgres::PostgresBackend::connect(address);
    } catch (const backend::BackendError &error) {
        *failure = error;
    }
}

} // namespace

// Connects first and touches the preferences only once the server has answered, so a bad address
// or a failed connection leaves the installed preferences as they were. `databasePath` stays empty
// here, as there is no local file to name.
OpenedDataFolder openServer(const QString &dataDir, const QString &serverAddress)
{
    OpenedDataFolder opened;
    // An empty text means that the address is usable; otherwise the text itself becomes the
    // failure message and no connection is tried.
    const QString problem = serverAddressProblem(serverAddress);
    if (!problem.isEmpty()) {
        opened.failure = backend::BackendError(problem, QStringLiteral("08001"));
        return opened;
    }
    std::shared_ptr<backend::postgres::PostgresBackend> client;
    std::optional<backend::BackendError> failure;
    // Blocks this function but keeps an event loop turning, so other events can be handled during
    // the wait.
    QCoro::waitFor(connectToServer(serverAddress, &client, &failure));
    if (failure) {
        logError(QStringLiteral("Error connecting to the server: "), failure->toString());
        opened.failure = failure;
        return opened;
    }
    Preferences::setInstance(
        std::make_shared<Preferences>(QDir(dataDir).filePath(QStringLiteral("preferences.json"))));
    backend::EmbeddedAuthOptions options;
    options.dataDir = dataDir;
    try {
        // The accounts live on the server, so every machine signs in to the same ones.
        client->setAuth(std::make_unique<backend::EmbeddedAuth>(options,
            std::make_shared<PreferencesSessionStore>(Preferences::instance()), client->accountStore()));
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error opening the accounts: "), e.toString());
        opened.failure = e;
        return opened;
    }
    opened.client = std::move(client);
    return opened;
}

namespace {

// A plain window with the program's title, one line, the details and Close.
std::unique_ptr<QMessageBox> plainWindow(
    const QString &name, QMessageBox::Icon icon, const QString &text, const QString &details)
{
    auto window = std::make_unique<QMessageBox>();
    window->setObjectName(name);
    window->setIcon(icon);
    window->setWindowTitle(QStringLiteral("Sorvik ERP"));
    window->setText(text);
    window->setInformativeText(details);
    window->setStandardButtons(QMessageBox::Close);
    return window;
}

} // namespace

std::unique_ptr<QMessageBox> databaseErrorWindow(
    const QString &databasePath, const backend::BackendError &failure)
{
    // Details hold the bare reason when present. For damage found by the whole-file check, the
    // message would name the file a second time.
    const QString reason = failure.details().isEmpty() ? failure.message() : failure.details();
    // Both values go into one arg() call, which fills the places in a single pass: a path that
    // itself contains "%2" is left as it is. The box is returned without being shown, and the
    // caller owns it.
    return plainWindow(QStringLiteral("databaseErrorWindow"), QMessageBox::Critical,
        QStringLiteral("Sorvik ERP cannot open its database."),
        QStringLiteral(
            "File: %1\nProblem: %2\n\nNothing was changed. Close the program, then restore the data "
            "folder from a backup or move the file away before starting again.")
            .arg(QDir::toNativeSeparators(databasePath), reason));
}

// Takes the problem as ready text rather than a BackendError, so a caller can report a folder it
// could not use before any database was opened.
std::unique_ptr<QMessageBox> dataFolderErrorWindow(const QString &folder, const QString &problem)
{
    return plainWindow(QStringLiteral("dataFolderErrorWindow"), QMessageBox::Critical,
        QStringLiteral("Sorvik ERP cannot use its data folder."),
        QStringLiteral(
            "Folder: %1\nProblem: %2\n\nNothing was changed. Free space on the disk or choose a folder "
            "you can write to, then start the program again.")
            .arg(QDir::toNativeSeparators(folder), problem));
}

// A warning rather than a critical box, and without a problem line: the folder itself is not at
// fault, another running copy is.
std::unique_ptr<QMessageBox> notRespondingWindow(const QString &folder)
{
    return plainWindow(QStringLiteral("notRespondingWindow"), QMessageBox::Warning,
        QStringLiteral("Sorvik ERP is already open on this data folder but is not responding."),
        QStringLiteral(
            "Folder: %1\n\nNothing was changed. Wait a moment and start the program again, or close "
            "the open Sorvik ERP first (end it in the task manager if it does not close).")
            .arg(QDir::toNativeSeparators(folder)));
}

} // namespace sorvik
