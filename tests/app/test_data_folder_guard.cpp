// The data folder at start-up: one program per folder, and a database that
// cannot be trusted shown in a window and left as it was.
#include "app/data_folder_opening.h"
#include "app/instance_lock.h"
#include "backend/embedded/embedded_backend.h"
#include "core/preferences.h"
#include "support/await.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace sorvik;

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString preferencesText(const QString &dataDir)
{
    QFile file(QDir(dataDir).filePath("preferences.json"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestDataFolderGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void oneHolderPerFolder()
    {
        QTemporaryDir dir;
        InstanceLock first(dir.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(first.tryAcquire()); // holding it already
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(InstanceLock::lockFilePath(dir.path())).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        {
            InstanceLock second(dir.path());
            QVERIFY(!second.tryAcquire());
        }
        QTemporaryDir other;
        InstanceLock elsewhere(other.path());
        QVERIFY(elsewhere.tryAcquire());
        QVERIFY(instanceServerName(dir.path()) != instanceServerName(other.path()));
        QCOMPARE(instanceServerName(dir.path()), instanceServerName(dir.path() + "/"));
    }

    void aLockLeftByACrashIsTakenOver()
    {
        QTemporaryDir dir;
        // What a killed run leaves: its process id, which no process has now.
        QFile stale(InstanceLock::lockFilePath(dir.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray::number(2147483000) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n"
            + QHostInfo::localHostName().toUtf8() + "\n");
        stale.close();
        InstanceLock lock(dir.path());
        QVERIFY(lock.tryAcquire());
    }

    void aSecondProgramOnTheFolderEndsAndLeavesTheFirstAlone()
    {
        QTemporaryDir dir;
        QFile preferences(QDir(dir.path()).filePath("preferences.json"));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write(R"({"sorvik.first_run_key": "kept"})");
        preferences.close();

        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QStringLiteral(SORVIK_APP_PATH), {"--data-dir", dir.path()});
        QVERIFY(first.waitForStarted());
        // Running once its database exists and it took the folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(dir.path()).filePath("sorvik.db"))
                && QFile::exists(InstanceLock::lockFilePath(dir.path())),
            60000);
        QTest::qWait(500);
        const QString before = preferencesText(dir.path());

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(SORVIK_APP_PATH), {"--data-dir", dir.path()});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(preferencesText(dir.path()), before);
        QVERIFY(before.contains("kept"));
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
    }

    void unusableDatabasesShowTheErrorWindowAndChangeNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("garbled header") << "header";
        QTest::newRow("folder in its place") << "folder";
    }

    void unusableDatabasesShowTheErrorWindowAndChangeNothing()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        if (damage == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("sorvik.db"));
        } else {
            { backend::embedded::EmbeddedBackend earlier(dir.path()); }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (damage == "empty")
                QVERIFY(file.resize(0));
            else
                file.write(QByteArray(64, '#'));
        }
        const QByteArray before = digestOf(path);

        const OpenedDataFolder opened = openDataFolder(dir.path());
        QVERIFY(!opened.client);
        QVERIFY(opened.failure);
        QCOMPARE(digestOf(path), before);
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("preferences.json")));

        const auto window = databaseErrorWindow(opened.databasePath, *opened.failure);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->icon(), QMessageBox::Critical);
        QCOMPARE(window->text(), QStringLiteral("Sorvik ERP cannot open its database."));
        QVERIFY2(window->informativeText().contains(QDir::toNativeSeparators(path)), qPrintable(window->informativeText()));
        QVERIFY(window->informativeText().contains(QStringLiteral("Nothing was changed.")));
        QVERIFY(window->button(QMessageBox::Close));
        window->button(QMessageBox::Close)->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(digestOf(path), before);
    }

    // Damage deep in the history passes the fast checks at opening, so the
    // program starts; the whole-file check behind it then finds it, every
    // write is refused, the damaged-database window is shown, and the file
    // stays as it was.
    void deepDamageEndsInTheErrorWindowAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        const auto ignore = [](const QString &, const backend::BackendError &) {};
        {
            const OpenedDataFolder earlier = openDataFolder(dir.path(), ignore);
            QVERIFY(earlier.client);
            const QString company = test::await(earlier.client->from("companies")
                                                    .insert(backend::Record{{"company_name", "Asha Traders"}, {"user_id", "u1"}})
                                                    .select("id")
                                                    .single())
                                        .value("id")
                                        .toString();
            backend::Records bills;
            for (int i = 0; i < 3000; ++i)
                bills.append({{"company_id", company}, {"bill_number", QString("INV-%1").arg(i)},
                              {"bill_date", "2025-01-01T10:00:00.000"}, {"total_amount", 10.0 + i},
                              {"notes", QString("line ").repeated(60)}});
            test::await(earlier.client->from("sale_bills").insert(bills).execute());
            Preferences::setInstance(nullptr);
        }
        QVERIFY(!QFileInfo::exists(path + "-wal") || QFileInfo(path + "-wal").size() == 0);
        {
            // A page near the end of the file, among the invoices, turned to noise.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 200 * 4096);
            QVERIFY(file.seek(file.size() - 6 * 4096));
            file.write(QByteArray(4096, char(0x5A)));
        }
        const QByteArray before = digestOf(path);

        QList<backend::BackendError> reported;
        {
            const OpenedDataFolder opened = openDataFolder(
                dir.path(), [&reported](const QString &, const backend::BackendError &failure) { reported << failure; });
            QVERIFY2(opened.client, qPrintable(opened.failure ? opened.failure->toString() : QString()));
            const std::optional<backend::BackendError> refused = test::failureOf(
                opened.client->from("companies").insert(backend::Record{{"company_name", "New"}, {"user_id", "u1"}}).execute());
            QVERIFY(refused);
            QCOMPARE(refused->code(), QStringLiteral("database_unusable"));
            QTRY_COMPARE(reported.size(), 1);
            QCOMPARE(reported.first().code(), QStringLiteral("database_unusable"));
            QVERIFY(test::failureOf(opened.client->begin()));

            const auto window = databaseErrorWindow(opened.databasePath, reported.first());
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QCOMPARE(window->text(), QStringLiteral("Sorvik ERP cannot open its database."));
            QVERIFY(window->informativeText().contains(QStringLiteral("Nothing was changed.")));
            window->button(QMessageBox::Close)->click();
        }
        Preferences::setInstance(nullptr);
        QCOMPARE(digestOf(path), before);
    }
};

QTEST_MAIN(TestDataFolderGuard)
#include "test_data_folder_guard.moc"
