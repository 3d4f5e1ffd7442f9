// The real program started on the shop's server: "--server" as its first
// argument reaches the server, and a server it cannot reach never leaves it
// on a database of its own.
#include "backend/postgres/pg_connection.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/postgres_cluster.h"
#include "support/program_asleep.h"
#include "support/shop_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using sorvik::test::await;
using sorvik::test::PostgresCluster;

namespace {

// Ends the program at the end of a test, whatever it shows.
struct RunningProgram
{
    QProcess process;

    explicit RunningProgram(const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(SORVIK_APP_PATH), arguments);
    }
    ~RunningProgram()
    {
        process.kill();
        process.waitForFinished(60000);
    }
};

} // namespace

class TestServerProgramStart : public QObject
{
    Q_OBJECT

    PostgresCluster *cluster = nullptr;

    // The program's sessions on `database`, as the server counts them.
    int programSessions(const QString &database)
    {
        backend::postgres::PgConnection connection(cluster->uri(QStringLiteral("postgres")));
        await(connection.open());
        const QString sql = QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                           "WHERE application_name = 'sorvik-erp' AND datname = '%1'")
                                .arg(database); // a name of the test's own
        return await(connection.exec(sql)).text(0, 0).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        QString why;
        cluster = PostgresCluster::shared(&why);
        QVERIFY2(cluster, qPrintable(why));
        test::createShopRoles(*cluster);
        cluster->execute(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE shop OWNER keeper"));
    }

    void serverFirstReachesTheServer()
    {
        QTemporaryDir dataDir;
        const QString address = test::roleUri(*cluster, QStringLiteral("shop"), QStringLiteral("keeper"));
        RunningProgram program(
            { QStringLiteral("--server"), address, QStringLiteral("--data-dir"), dataDir.path() });
        QVERIFY(program.process.waitForStarted(test::kWorkDeadlineMs));
        QTRY_VERIFY_WITH_TIMEOUT(programSessions(QStringLiteral("shop")) >= 2, 120000);
        // It made the shop's schema there, and keeps no database of its own.
        backend::postgres::PgConnection connection(address);
        await(connection.open());
        QVERIFY(await(connection.exec(QStringLiteral("SELECT max(version) FROM sorvik_schema_version")))
                    .text(0, 0)
                    .toInt()
            > 0);
        QVERIFY(!QFile::exists(QDir(dataDir.path()).filePath(QStringLiteral("sorvik.db"))));
        QCOMPARE(program.process.state(), QProcess::Running);
    }

    // A database the server does not have, and a role it does not know:
    // the program says so and opens nothing of its own meanwhile.
    void anUnreachableServerIsNoLocalDatabase_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::newRow("no such database") << "nowhere"
                                          << "keeper";
        QTest::newRow("no such role") << "shop"
                                      << "stranger";
    }

    void anUnreachableServerIsNoLocalDatabase()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QTemporaryDir dataDir;
        const QString address = test::roleUri(*cluster, database, user);
        RunningProgram program(
            { QStringLiteral("--server=") + address, QStringLiteral("--data-dir"), dataDir.path() });
        QVERIFY(program.process.waitForStarted(test::kWorkDeadlineMs));
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += program.process.readAll()).contains("Error connecting to the server"), 120000);
        // Its message waits for the user; nothing else was opened.
        QVERIFY(test::waitUntilAsleep(program.process.processId(), 500));
        QCOMPARE(program.process.state(), QProcess::Running);
        for (const char *name : { "sorvik.db", "sorvik.db.new", "preferences.json" })
            QVERIFY2(!QFile::exists(QDir(dataDir.path()).filePath(QString::fromLatin1(name))), name);
    }
};

QTEST_GUILESS_MAIN(TestServerProgramStart)
#include "test_server_program_start.moc"
