// The program's options, read once for all of it, and choosing the shared
// server: where the address comes from, and which addresses are refused
// before any connection is tried.
#include "app/app_paths.h"
#include "app/entry_options.h"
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
        QTest::newRow("nothing set") << QStringList {} << ""
                                     << ""
                                     << "";
        QTest::newRow("config file") << QStringList {} << "" << c << c;
        QTest::newRow("environment over config") << QStringList {} << b << c << b;
        QTest::newRow("argument over all") << QStringList { "--server", a } << b << c << a;
        QTest::newRow("argument with =") << QStringList { "--server=" + a } << ""
                                         << "" << a;
        QTest::newRow("blank environment is unset") << QStringList {} << "  " << c << c;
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
        QCOMPARE(serverAddressSetting(readEntryOptions(arguments)).value_or(QString()), expected);
    }

    // The entry arguments (the program path already dropped) as every part
    // of the program reads them: any option in any place, with its value
    // next or after "=", and the link that is no option's value.
    void oneReaderForEveryOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("refused");
        const QString server = "postgresql://clerk@db.shop.example/sorvik";
        const QString link = "mavrelbilling://join-company?token=t&email=a%40b.example";
        QTest::newRow("--server first") << QStringList { "--server", server } << server << ""
                                        << "" << false;
        QTest::newRow("--server first, then --data-dir")
            << QStringList { "--server", server, "--data-dir", "/tmp/d" } << server << "/tmp/d"
            << "" << false;
        QTest::newRow("--server last")
            << QStringList { "--data-dir", "/tmp/d", "--server", server } << server << "/tmp/d"
            << "" << false;
        QTest::newRow("both with =") << QStringList { "--server=" + server, "--data-dir=/tmp/d" } << server
                                     << "/tmp/d"
                                     << "" << false;
        QTest::newRow("a link beside them")
            << QStringList { link, "--server", server } << server << "" << link << false;
        QTest::newRow("a link is no option's value")
            << QStringList { "--data-dir", "mavrelbilling://reset-password?token=t&email=e" } << ""
            << "mavrelbilling://reset-password?token=t&email=e"
            << "" << false;
        QTest::newRow("--server without its address, last")
            << QStringList { "--data-dir", "/tmp/d", "--server" } << ""
            << "/tmp/d"
            << "" << true;
        QTest::newRow("--server followed by another option")
            << QStringList { "--server", "--data-dir", "/tmp/d" } << ""
            << "/tmp/d"
            << "" << true;
        QTest::newRow("--server= empty") << QStringList { "--server=" } << ""
                                         << ""
                                         << "" << true;
        QTest::newRow("--data-dir without its folder")
            << QStringList { "--server", server, "--data-dir" } << server << ""
            << "" << true;
    }

    void oneReaderForEveryOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, server);
        QFETCH(QString, dataDir);
        QFETCH(QString, link);
        QFETCH(bool, refused);
        const EntryOptions options = readEntryOptions(arguments);
        QCOMPARE(options.server.value_or(QString()), server);
        QCOMPARE(options.dataDir.value_or(QString()), dataDir);
        QCOMPARE(options.link ? options.link->toString(QUrl::FullyEncoded) : QString(), link);
        QCOMPARE(!options.problem.isEmpty(), refused);
        // Every part of the program reads the same: the server over the
        // environment, the folder the one named.
        qputenv("SORVIK_SERVER", "postgresql://elsewhere/shop");
        if (!server.isEmpty())
            QCOMPARE(serverAddressSetting(options).value_or(QString()), server);
        if (!dataDir.isEmpty())
            QCOMPARE(chooseDataFolder(options).path, QDir(dataDir).absolutePath());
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
