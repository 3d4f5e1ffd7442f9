/*
 * Gives each caller a database file of its own without replaying the schema each time. The first
 * call for a list of steps builds a template in a temporary folder; every call then copies that
 * file, opens a backend on the copy and waits for its check to end. A failure on the way ends the
 * program.
 */
#include "support/fresh_database.h"

#include "support/deadlines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>

namespace sorvik::test {

namespace {

const QString kDatabase = QStringLiteral("sorvik.db");

// One folder per list of steps, made once and kept until the program ends.
QString templateFolderFor(const QList<backend::SchemaStep> &steps)
{
    // Keyed by the list's address, not its contents: equal lists at two addresses get two
    // templates, and a list must not be destroyed, as another at the same address would be given
    // its template.
    static QHash<const void *, std::shared_ptr<QTemporaryDir>> folders;
    std::shared_ptr<QTemporaryDir> &dir = folders[&steps];
    if (!dir) {
        dir = std::make_shared<QTemporaryDir>();
        if (!dir->isValid())
            qFatal("no temporary folder for the fresh database");
        // Closing the backend checkpoints its log into the file.
        {
            backend::embedded::EmbeddedBackend made(dir->path(), steps);
        }
        // Only the main file is copied later, so changes still in the log would be missing from
        // every copy.
        if (QFile::exists(QDir(dir->path()).filePath(kDatabase + QStringLiteral("-wal"))))
            qFatal("the fresh database kept its log after it closed");
    }
    return dir->path();
}

void waitForTheWholeFileCheck(const backend::embedded::EmbeddedBackend &backend)
{
    const QFuture<QString> check = backend.wholeFileCheck();
    QElapsedTimer waited;
    waited.start();
    while (!check.isFinished()) {
        if (waited.elapsed() > kWorkDeadlineMs)
            qFatal("the whole-file check of a fresh copy still ran after %d s", kWorkDeadlineMs / 1000);
        QThread::msleep(1);
    }
    if (!check.result().isEmpty())
        qFatal("the fresh copy failed its check: %s", qPrintable(check.result()));
}

} // namespace

std::shared_ptr<backend::embedded::EmbeddedBackend> openFreshEmbeddedBackend(
    const QString &dataDir, const QList<backend::SchemaStep> &steps)
{
    const QString from = QDir(templateFolderFor(steps)).filePath(kDatabase);
    // QFile::copy does not overwrite, so a folder that already holds a sorvik.db ends the program
    // here.
    if (!QDir().mkpath(dataDir) || !QFile::copy(from, QDir(dataDir).filePath(kDatabase)))
        qFatal("could not copy the fresh database into %s", qPrintable(dataDir));
    auto backend = std::make_shared<backend::embedded::EmbeddedBackend>(dataDir, steps);
    waitForTheWholeFileCheck(*backend);
    return backend;
}

} // namespace sorvik::test
