/*
 * Gives a benchmark a throwaway copy of the cached history and opens it as the process-wide
 * backend. The HistoryCopy comes first and must outlive the client; openCopy() and closeCopy() can
 * then alternate on it, and the destructor clears the global company, backend and preferences.
 */
#include "support/history_copy.h"

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "shared/desktop/session/app_globals.h"
#include "support/page_cache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace sorvik::bench {

HistoryCopy::HistoryCopy(int invoices)
    : data(historyData(invoices))
{
    const QString from = QDir(data.folder).filePath(QStringLiteral("sorvik.db"));
    if (!QFile::copy(from, databasePath()))
        qFatal("cannot copy %s", qPrintable(from));
    Preferences::setInstance(
        std::make_shared<Preferences>(QDir(folder.path()).filePath(QStringLiteral("preferences.json"))));
}

HistoryCopy::~HistoryCopy()
{
    AppGlobals::currentCompanyId.reset();
    backend::setBackend(nullptr);
    Preferences::setInstance(nullptr);
}

QString HistoryCopy::databasePath() const
{
    return QDir(folder.path()).filePath(QStringLiteral("sorvik.db"));
}

double openCopy(HistoryCopy &copy, std::shared_ptr<backend::embedded::EmbeddedBackend> &client, bool cold)
{
    // Dropped before the timer starts, so the returned time covers only the open and the two
    // global settings.
    if (cold)
        dropFromPageCache(copy.databasePath());
    QElapsedTimer timer;
    timer.start();
    client = std::make_shared<backend::embedded::EmbeddedBackend>(copy.folder.path());
    backend::setBackend(client);
    AppGlobals::currentCompanyId = copy.data.company;
    return double(timer.nsecsElapsed()) / 1e6;
}

void closeCopy(std::shared_ptr<backend::embedded::EmbeddedBackend> &client)
{
    // Taken while the client still exists, since it is waited for after both references held here
    // are gone.
    QFuture<QString> check = client->wholeFileCheck();
    backend::setBackend(nullptr);
    client.reset();
    check.waitForFinished();
}

} // namespace sorvik::bench
