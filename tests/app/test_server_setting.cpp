// Choosing the shared server: where the address comes from, and which
// addresses are refused before any connection is tried.
#include "app/server_setting.h"
#include "core/update_check/update_site_setting.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

using namespace sorvik;

class TestServerSetting : public QObject
{
    Q_OBJECT

    void writeConfig(const QString &server)
    {
        QDir().mkpath(QFileInfo(update::userConfigFilePath()).absolutePath());
        QSettings config(update::userConfigFilePath(), QSettings::IniFormat);
        config.clear();
        if (!server.isEmpty())
            config.setValue(QStringLiteral("server"), server);
        config.sync();
    }

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("SORVIK_SERVER");
        QFile::remove(update::userConfigFilePath());
    }

    void sourcesInOrder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("expected"); // empty: the embedded database
        const QString a = "postgresql://db-a/shop", b = "postgresql://db-b/shop",
                      c = "postgresql://db-c/shop";
        QTest::newRow("nothing set") << QStringList { "sorvik" } << ""
                                     << ""
                                     << "";
        QTest::newRow("config file") << QStringList { "sorvik" } << "" << c << c;
        QTest::newRow("environment over config") << QStringList { "sorvik" } << b << c << b;
        QTest::newRow("argument over all") << QStringList { "sorvik", "--server", a } << b << c << a;
        QTest::newRow("argument with =") << QStringList { "sorvik", "--server=" + a } << ""
                                         << "" << a;
        QTest::newRow("blank environment is unset") << QStringList { "sorvik" } << "  " << c << c;
    }

    void sourcesInOrder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, config);
        QFETCH(QString, expected);
        if (!environment.isEmpty())
            qputenv("SORVIK_SERVER", environment.toUtf8());
        writeConfig(config);
        QCOMPARE(serverAddressSetting(arguments).value_or(QString()), expected);
    }

    void addressProblems_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain uri") << "postgresql://clerk@db.shop.example:5432/sorvik?sslmode=verify-full"
                                   << false;
        QTest::newRow("key value form") << "host=db.shop.example dbname=sorvik user=clerk" << false;
        QTest::newRow("password in uri") << "postgresql://clerk:s3cret@db.shop.example/sorvik" << true;
        QTest::newRow("password parameter") << "postgresql://db.shop.example/sorvik?password=s3cret" << true;
        QTest::newRow("not an address") << "postgresql://db/sorvik?nonsense=1" << true;
    }

    void addressProblems()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        const QString problem = serverAddressProblem(address);
        QCOMPARE(!problem.isEmpty(), refused);
        QVERIFY(!problem.contains("s3cret"));
    }
};

QTEST_GUILESS_MAIN(TestServerSetting)
#include "test_server_setting.moc"
