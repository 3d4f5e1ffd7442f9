#include "app/database_upgrade.h"

#include "app/splash_view.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/sqlite_account_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace sorvik {

namespace {

// The account tables' statements read the whole schema, long at a big
// history: here rather than on the window's thread.
std::shared_ptr<backend::AccountConnection> readyAccounts(const QString &dataDir)
{
    try {
        return std::make_shared<backend::AccountConnection>(
            backend::AccountConnection::open(QDir(dataDir).filePath(QStringLiteral("sorvik.db"))));
    } catch (const backend::BackendError &) {
        return nullptr;
    }
}

} // namespace

UpgradeOutcome upgradeShowingProgress(
    const QString &dataDir, SplashView &window, const QList<backend::SchemaStep> &steps)
{
    if (!QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("sorvik.db"))))
        return {};
    window.beginUpgrade();
    // Posted to the window's thread; the window outlives the wait below.
    SplashView *shown = &window;
    const auto progress = [shown](int step, int of) {
        QMetaObject::invokeMethod(
            shown, [shown, step, of] { shown->showUpgradeStep(step, of); }, Qt::QueuedConnection);
    };
    QFuture<UpgradeOutcome> upgrade = QtConcurrent::run([dataDir, steps, progress]() -> UpgradeOutcome {
        try {
            UpgradeOutcome outcome { std::nullopt,
                backend::embedded::upgradeEmbeddedDatabase(dataDir, progress, steps) };
            if (outcome.checked)
                outcome.accounts = readyAccounts(dataDir);
            return outcome;
        } catch (const backend::BackendError &error) {
            return { error };
        } catch (const std::exception &error) {
            return { backend::BackendError(
                QString::fromUtf8(error.what()), QStringLiteral("database_unusable")) };
        }
    });
    QFutureWatcher<UpgradeOutcome> watcher;
    QEventLoop waiting;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &waiting, &QEventLoop::quit);
    watcher.setFuture(upgrade);
    // The steps were posted before the end, so the window has seen each
    // of them when the loop stops.
    if (!watcher.isFinished())
        waiting.exec();
    window.endUpgrade();
    return upgrade.result();
}

} // namespace sorvik
