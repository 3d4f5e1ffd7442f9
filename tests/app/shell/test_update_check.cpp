/*
 * Exercises the update check, from comparing versions and choosing a site up to the dialog,
 * against servers on the loopback address. The window tests build an UpdatePrompt from
 * optionsFor() and await its check, while the tests of the download alone call fetchUpdateOffer()
 * with limits of their own. The outcome is read from outside: a request count in the fake server,
 * the dialogShown signal, and the reason for a failure in captured log text. init() installs a new
 * recording launcher before each test, so the addresses one test opens do not carry over to the
 * next.
 */
#include "app/shell/update_dialog.h"
#include "app/shell/update_prompt.h"
#include "auth/log_capture.h"
#include "core/update_check/update_feed.h"
#include "core/update_check/update_site_setting.h"
#include "core/update_check/update_version.h"
#include "shared/desktop/navigator.h"
#include "shared/platform/url_launcher_recording.h"
#include "support/await.h"
#include "support/flood_server.h"
#include "support/test_support.h"
#include "support/trickle_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace sorvik;
using namespace std::chrono_literals;
using namespace sorvik::update;

namespace {

// The update site on 127.0.0.1: answers the feed path with what the test set.
struct FeedServer
{
    QHttpServer server;
    // Filled in by listen(), which gives 0 when it cannot bind.
    quint16 port = 0;
    // Raised inside the route's handler, so only requests for the feed path count.
    int requests = 0;
    QByteArray body;
    // Sent together with the body whatever it is, so an error status can carry a perfectly good
    // feed.
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;

    // The handler reads body and status when a request arrives, not when the route is made. A test
    // can therefore set them after construction, as long as it does so before starting the check.
    FeedServer()
    {
        server.route(QStringLiteral("/updates/windows/latest.json"), [this] {
            ++requests;
            return QHttpServerResponse(QByteArrayLiteral("application/json"), body, status);
        });
        // No port is given, so the system picks a free one and test programs running side by side
        // do not collide.
        port = server.listen(QHostAddress::LocalHost);
    }
    // The bare site, without the feed path: the code under test has to add that itself to reach
    // the route.
    QUrl site() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }
};

UpdatePromptOptions optionsFor(const QUrl &site, const QString &running = QStringLiteral("1.0.19"))
{
    UpdatePromptOptions options;
    // Captures a copy: the reference may be to a temporary, such as the result of
    // FeedServer::site(), that is gone by the time the prompt asks for the site.
    options.site = [site] { return std::optional<QUrl>(site); };
    options.runningVersion = running;
    options.timeout = 300ms; // shortened for the test
    return options;
}

} // namespace

// Qt Test runs the slots in the order they are declared. A slot ending in _data fills the table
// for the slot of the same name, which then runs once for each row, with init() before each run.
class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    // siteFromEnvironmentOrConfigFile() deletes and rewrites the user's config file, so the home
    // folder has to be a throwaway one.
    void initTestCase() { test::requireIsolatedHome(); }
    void init();
    void isNewerVersion_data();
    void isNewerVersion();
    void runningVersionStopsAtPlus();
    void acceptedSites_data();
    void acceptedSites();
    void siteFromEnvironmentOrConfigFile();
    void newerFeedShowsDialog();
    void nothingShown_data();
    void nothingShown();
    void noSiteNoRequest();
    void silentServerGivesUp();
    void tricklingServerMeetsTheTotalDeadline();
    void redirectToARefusedAddressIsNotFollowed();
    void aFloodingFeedIsCutOffAtTheCap_data();
    void aFloodingFeedIsCutOffAtTheCap();
    void closedWindowGetsNoDialog();
    void navigatorDialogClosesWithEscape();

private:
    // The test's own hold on the launcher it installs, kept to read opened() afterwards.
    std::shared_ptr<platform::RecordingUrlLauncher> m_launcher;
};

void TestUpdateCheck::init()
{
    // A new object for each run starts with an empty list of opened addresses, which
    // nothingShown() relies on.
    m_launcher = std::make_shared<platform::RecordingUrlLauncher>();
    platform::UrlLauncher::setInstance(m_launcher);
}

// The rows pin the rules of the comparison: parts compare as numbers from left to right, a missing
// or empty part counts as 0, characters other than digits are dropped, and equal versions are not
// newer.
void TestUpdateCheck::isNewerVersion_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "1.0.20"
                           << "1.0.19" << true;
    // The second part decides, 1 against 0, so the 19 after it no longer matters.
    QTest::newRow("minor, shorter") << "1.1"
                                    << "1.0.19" << true;
    // The first three parts are equal, then 1 stands against a missing part that counts as 0.
    QTest::newRow("extra part") << "1.0.19.1"
                                << "1.0.19" << true;
    QTest::newRow("trailing zero") << "1.0"
                                   << "1.0.0" << false;
    QTest::newRow("equal") << "1.0.19"
                           << "1.0.19" << false;
    // The first part settles it, however large the later ones are.
    QTest::newRow("major against nines") << "2"
                                         << "1.9.9" << true;
    // As numbers 9 is below 19. Compared as text, "9" would sort after "1" and this old version
    // would be offered.
    QTest::newRow("older") << "1.0.9"
                           << "1.0.19" << false;
    QTest::newRow("letters dropped") << "v2.0-beta"
                                     << "1.9" << true;
    // Without its letters this is 2.0 again, so a beta counts as equal to its release.
    QTest::newRow("letters equal") << "v2.0-beta"
                                   << "2.0" << false;
    // Read as 1.0.5, which is above 1.0.4.
    QTest::newRow("empty part") << "1..5"
                                << "1.0.4" << true;
}

void TestUpdateCheck::isNewerVersion()
{
    QFETCH(QString, latest);
    QFETCH(QString, current);
    QFETCH(bool, newer);
    QCOMPARE(update::isNewerVersionThan(latest, current), newer);
}

void TestUpdateCheck::runningVersionStopsAtPlus()
{
    QCOMPARE(update::versionBeforeBuild(QStringLiteral("1.0.19+20")), QStringLiteral("1.0.19"));
    QCOMPARE(update::versionBeforeBuild(QStringLiteral("2.1")), QStringLiteral("2.1"));
    // Compares with a literal, so it has to move together with the version that runningVersion()
    // reports.
    QCOMPARE(update::runningVersion(), QStringLiteral("1.0.19"));
}

// The second column is the address as it should come back, or empty where the address must be
// refused.
void TestUpdateCheck::acceptedSites_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("accepted");
    // The slash at the end is dropped.
    QTest::newRow("https") << "https://updates.example.test/"
                           << "https://updates.example.test";
    // Spaces around the address are trimmed, while the folder stays part of the site.
    QTest::newRow("https with folder") << " https://example.test/erp "
                                       << "https://example.test/erp";
    // Plain http is accepted for the loopback address, which is where the fake servers of these
    // tests listen.
    QTest::newRow("http to this machine") << "http://127.0.0.1:8080"
                                          << "http://127.0.0.1:8080";
    QTest::newRow("plain http elsewhere") << "http://updates.example.test"
                                          << "";
    QTest::newRow("file") << "file:///tmp/feed"
                          << "";
    QTest::newRow("blank") << "  "
                           << "";
    // An address with a query is refused outright, not accepted with the query cut off.
    QTest::newRow("with query") << "https://example.test/?k=1"
                                << "";
}

void TestUpdateCheck::acceptedSites()
{
    QFETCH(QString, address);
    QFETCH(QString, accepted);
    const std::optional<QUrl> site = update::acceptedUpdateSite(address);
    // A refusal is turned into an empty string, so one comparison covers both kinds of row.
    QCOMPARE(site ? site->toString() : QString(), accepted);
}

// Goes through three states in order: neither source set, only the file, then both. The file still
// holds its address when the variable is set, so the last comparison shows that the environment
// wins.
void TestUpdateCheck::siteFromEnvironmentOrConfigFile()
{
    const QString path = update::userConfigFilePath();
    // Clears both sources first, since the check for no site would fail on a value left from
    // before.
    QFile::remove(path);
    qunsetenv("SORVIK_UPDATE_SITE");
    QVERIFY(!update::updateSiteFromSettings());

    {
        // QSettings writes its changes out when destroyed, so the scope has to end before the file
        // is read back.
        QSettings config(path, QSettings::IniFormat);
        config.setValue(QStringLiteral("update_site"), QStringLiteral("https://from-file.example.test"));
    }
    QCOMPARE(update::updateSiteFromSettings()->toString(), QStringLiteral("https://from-file.example.test"));

    qputenv("SORVIK_UPDATE_SITE", "https://from-env.example.test");
    QCOMPARE(update::updateSiteFromSettings()->toString(), QStringLiteral("https://from-env.example.test"));
    // The variable and the file both outlast this function, so they are removed for the tests that
    // follow.
    qunsetenv("SORVIK_UPDATE_SITE");
    QFile::remove(path);
}

void TestUpdateCheck::newerFeedShowsDialog()
{
    FeedServer server;
    // The spaces around the version are deliberate: the dialog text expected below shows it
    // trimmed.
    server.body = R"({"latest_version": " 1.0.20 ", "download_url": "https://example.test/setup.exe"})";
    QWidget window;
    window.show();
    auto *prompt = new UpdatePrompt(&window, optionsFor(server.site()));
    // Attached before the check starts, since the signal comes while the check is being awaited.
    QSignalSpy shown(prompt, &UpdatePrompt::dialogShown);
    // The check finishes once the dialog is up and does not wait for it to close, so the dialog
    // can be inspected right after this line.
    sorvik::test::await(prompt->checkForUpdates());

    QCOMPARE(server.requests, 1);
    QCOMPARE(shown.count(), 1);
    auto *dialog = shown.first().first().value<UpdateDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>("updateDialogTitle")->text(), QStringLiteral("Update Available"));
    // This feed has no notes, so a general sentence fills the last paragraph.
    // navigatorDialogClosesWithEscape() covers a feed with notes.
    QCOMPARE(dialog->findChild<QLabel *>("updateDialogContent")->text(),
        QStringLiteral("Current: v1.0.19\nLatest: v1.0.20\n\n"
                       "A new version is available with improvements and fixes."));

    auto *updateNow = dialog->findChild<QPushButton *>("updateNowButton");
    // Clicked twice on purpose: the button must neither close the dialog nor disable itself, and
    // each click opens the address again.
    QTest::mouseClick(updateNow, Qt::LeftButton);
    QTest::mouseClick(updateNow, Qt::LeftButton);
    QCOMPARE(m_launcher->opened(),
        (QList<QUrl> { QUrl("https://example.test/setup.exe"), QUrl("https://example.test/setup.exe") }));
    QVERIFY(dialog->isVisible()); // stays until closed
}

void TestUpdateCheck::nothingShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logged"); // part of the log line, or empty for none

    // A feed that would be offered with status 200, so in the rows with an error status only the
    // status can explain why nothing is shown.
    const QByteArray newer = R"({"latest_version": "1.0.20", "download_url": "https://example.test/a"})";
    QTest::newRow("404") << 404 << newer << "";
    QTest::newRow("server error") << 500 << newer << "";
    // Only white space counts as no answer and stays out of the log, unlike text that fails to
    // parse.
    QTest::newRow("empty body") << 200 << QByteArray("  \n") << "";
    // Valid JSON of the wrong shape gets a message of its own, and the version inside the list is
    // not looked for.
    QTest::newRow("json list") << 200 << QByteArray(R"([{"latest_version": "9.9"}])") << "not a JSON object";
    QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << "not JSON";
    QTest::newRow("equal version") << 200
                                   << QByteArray(
                                          R"({"latest_version": "1.0.19", "download_url": "https://e.test"})")
                                   << "";
    QTest::newRow("older version") << 200
                                   << QByteArray(
                                          R"({"latest_version": "1.0.3", "download_url": "https://e.test"})")
                                   << "";
    QTest::newRow("blank version") << 200
                                   << QByteArray(
                                          R"({"latest_version": "  ", "download_url": "https://e.test"})")
                                   << "";
    QTest::newRow("no version") << 200 << QByteArray(R"({"notes": "x"})") << "";
    // The version is newer, so the check gets as far as the address, and a refused address is
    // logged as a failure.
    QTest::newRow("http download")
        << 200 << QByteArray(R"({"latest_version": "1.0.20", "download_url": "http://e.test/a.exe"})")
        << "not an https address";
    // The raw string needs the delimiter j because its text contains a parenthesis followed by a
    // quote, which would end a plain one.
    QTest::newRow("javascript download")
        << 200 << QByteArray(R"j({"latest_version": "2", "download_url": "javascript:alert(1)"})j")
        << "not an https address";
    // Without download_url the site itself is the address: plain http here.
    QTest::newRow("site as download")
        << 200 << QByteArray(R"({"latest_version": 2})") << "not an https address";
}

void TestUpdateCheck::nothingShown()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, logged);

    FeedServer server;
    server.status = QHttpServerResponder::StatusCode(status);
    server.body = body;
    QWidget window;
    window.show();
    auto *prompt = new UpdatePrompt(&window, optionsFor(server.site()));
    QSignalSpy shown(prompt, &UpdatePrompt::dialogShown);
    // Has to exist before the check runs to catch what it logs.
    test::LogCapture log;
    sorvik::test::await(prompt->checkForWindowsUpdate());

    // Exactly one request: the feed was really asked for, and a failure did not lead to a second
    // try.
    QCOMPARE(server.requests, 1);
    QCOMPARE(shown.count(), 0);
    QVERIFY(m_launcher->opened().isEmpty());
    // An empty column means a quiet outcome: having nothing to offer must not be reported as a
    // failed check.
    if (logged.isEmpty()) {
        QVERIFY2(!log.contains(QStringLiteral("update check failed")), qPrintable(log.text()));
    } else {
        QVERIFY2(log.contains(QStringLiteral("Windows update check failed: ")), qPrintable(log.text()));
        QVERIFY2(log.contains(logged), qPrintable(log.text()));
    }
    // The update site's address never reaches the log.
    QVERIFY(!log.contains(QString::number(server.port)));
}

void TestUpdateCheck::noSiteNoRequest()
{
    FeedServer server;
    // The feed would be offered if it were read, so a fallback to some other site would show up in
    // the checks below.
    server.body = R"({"latest_version": "9.0", "download_url": "https://example.test/a"})";
    QWidget window;
    UpdatePromptOptions options = optionsFor(server.site());
    // Replaces only the function that names the site; an empty optional stands for none being
    // configured.
    options.site = [] { return std::optional<QUrl>(); };
    auto *prompt = new UpdatePrompt(&window, options);
    QSignalSpy shown(prompt, &UpdatePrompt::dialogShown);
    sorvik::test::await(prompt->checkForWindowsUpdate());
    QCOMPARE(server.requests, 0);
    QCOMPARE(shown.count(), 0);
}

void TestUpdateCheck::silentServerGivesUp()
{
    // Accepts the connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        // Takes connections until none is pending, which nextPendingConnection() signals with a
        // null pointer.
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.append(socket);
    });
    QWidget window;
    window.show();
    auto *prompt = new UpdatePrompt(
        &window, optionsFor(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()))));
    QSignalSpy shown(prompt, &UpdatePrompt::dialogShown);
    test::LogCapture log;
    sorvik::test::await(prompt->checkForWindowsUpdate());
    // The connection did arrive, so the failure below comes from the missing answer and not from a
    // refused connection.
    QVERIFY(!held.isEmpty());
    QCOMPARE(shown.count(), 0);
    QVERIFY2(log.contains(QStringLiteral("Windows update check failed: no answer in time")),
        qPrintable(log.text()));
}

void TestUpdateCheck::aFloodingFeedIsCutOffAtTheCap_data()
{
    using Framing = test::FloodServer::Framing;
    // The enum travels as an int, which needs no registration as a column type.
    QTest::addColumn<int>("framing");
    QTest::addColumn<qint64>("bodyBytes");
    QTest::addColumn<bool>("tooLarge");
    // Three ways to mark the end of the body times three sizes gives nine rows. Without a length
    // the reader cannot know the size beforehand and has to count as it goes.
    for (const auto &[name, framing] :
        { std::pair { "chunked", Framing::Chunked }, std::pair { "with a length", Framing::Length },
            std::pair { "without a length", Framing::Close } }) {
        QTest::addRow("%s, 1 GB", name) << int(framing) << (qint64(1) << 30) << true;
        // Together with the row below this fixes the edge: the cap itself is still accepted, one
        // byte more is not.
        QTest::addRow("%s, one byte over", name) << int(framing) << kUpdateFeedMaxBytes + 1 << true;
        QTest::addRow("%s, at the cap", name) << int(framing) << kUpdateFeedMaxBytes << false;
    }
}

void TestUpdateCheck::aFloodingFeedIsCutOffAtTheCap()
{
    QFETCH(int, framing);
    QFETCH(qint64, bodyBytes);
    QFETCH(bool, tooLarge);
    test::FloodServer flood(test::FloodServer::Framing(framing), bodyBytes);
    UpdateFetchOptions options;
    options.site = flood.address();
    options.runningVersion = QStringLiteral("1.0.19");
    // Long enough that the size limit, not the clock, is what ends the large downloads.
    options.timeout = 120s;
    test::LogCapture log;
    // There is no offer in either case, so the log has to tell the two reasons apart.
    QVERIFY(!sorvik::test::await(fetchUpdateOffer(options)));
    QCOMPARE(log.contains(QStringLiteral("the answer is too large")), tooLarge);
    // A body of exactly the cap passes the size check and reaches the parser, which then rejects
    // its content.
    if (!tooLarge)
        QVERIFY2(log.contains(QStringLiteral("not JSON")), qPrintable(log.text()));
    // Checks that the download really stopped and was not merely rejected after being read whole.
    // The 16 MiB on top leave room for bytes already under way when reading ends; a 1 GB body read
    // to its end would go far beyond that.
    QVERIFY2(
        flood.sent() < kUpdateFeedMaxBytes + 16 * 1024 * 1024, qPrintable(QString::number(flood.sent())));
}

void TestUpdateCheck::closedWindowGetsNoDialog()
{
    FeedServer server;
    server.body = R"({"latest_version": "1.0.20", "download_url": "https://example.test/a"})";
    auto *window = new QWidget;
    window->show();
    auto *prompt = new UpdatePrompt(window, optionsFor(server.site()));
    auto task = prompt->checkForWindowsUpdate();
    // No event loop has run since the check was started, so the feed's answer can only be handled
    // after the window is gone.
    delete window; // the main window went to company selection meanwhile
    sorvik::test::await(std::move(task));
    QCOMPARE(server.requests, 1);
    // The prompt was made on the window that is now deleted, so this searches the open windows
    // instead of listening for its signal.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<UpdateDialog *>(w) || !w->isVisible());
}

void TestUpdateCheck::navigatorDialogClosesWithEscape()
{
    FeedServer server;
    server.body
        = R"({"latest_version": "1.1", "download_url": "https://example.test/b", "notes": "Faster reports"})";
    QWidget window;
    window.resize(800, 600);
    Navigator navigator(&window);
    auto *root = new QWidget;
    navigator.pushAndRemoveAll(root);
    window.show();
    // Made on the page inside the navigator, not on the window. The dialog then becomes one of the
    // navigator's overlays, where closeTopmost() finds it.
    auto *prompt = new UpdatePrompt(root, optionsFor(server.site()));
    sorvik::test::await(prompt->checkForWindowsUpdate());

    QCOMPARE(navigator.openOverlays().size(), 1);
    auto *dialog = qobject_cast<UpdateDialog *>(navigator.openOverlays().first());
    QVERIFY(dialog);
    // The feed's notes form the last paragraph, in place of the general sentence.
    QVERIFY(dialog->findChild<QLabel *>("updateDialogContent")
                ->text()
                .endsWith(QStringLiteral("\n\nFaster reports")));
    QVERIFY(navigator.closeTopmost()); // Esc
    QVERIFY(navigator.openOverlays().isEmpty());
    // The code that awaited the dialog resumes from the event loop: let it end.
    QCoreApplication::processEvents();
}

// The time limit covers the whole download, not the pause between bytes. With 1.5 seconds in all
// and a byte every 400 ms, about three bytes arrive before it ends the check.
void TestUpdateCheck::tricklingServerMeetsTheTotalDeadline()
{
    // A byte every 400 ms: a silence timeout of 1.5 s would never fire.
    test::TrickleServer trickle(400ms);
    QVERIFY(trickle.isListening());
    update::UpdateFetchOptions options;
    options.site = trickle.address();
    options.runningVersion = QStringLiteral("1.0.19");
    options.timeout = 1500ms;
    test::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    const auto offer = sorvik::test::await(update::fetchUpdateOffer(options));
    // Well before the body could end (100,000 bytes at 2.5 a second).
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!offer);
    QVERIFY2(log.contains(QStringLiteral("Windows update check failed: no answer in time")),
        qPrintable(log.text()));
}

// A redirect has to pass the same test as a configured site. The target lies in a range reserved
// for documentation, so it belongs to no real machine.
void TestUpdateCheck::redirectToARefusedAddressIsNotFollowed()
{
    QHttpServer server;
    server.route(QStringLiteral("/updates/windows/latest.json"), [] {
        QHttpServerResponse moved(QHttpServerResponder::StatusCode::Found);
        // Plain http away from this machine: refused as an update site too.
        moved.setHeader("Location", "http://192.0.2.10/updates/windows/latest.json");
        return moved;
    });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    // listen() gives 0 on failure, which would make the site address below meaningless.
    QVERIFY(port);
    update::UpdateFetchOptions options;
    options.site = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    options.runningVersion = QStringLiteral("1.0.19");
    options.timeout = 20000ms;
    test::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!sorvik::test::await(update::fetchUpdateOffer(options)));
    QVERIFY2(log.contains(QStringLiteral("the site redirected to an address that is not accepted")),
        qPrintable(log.text()));
    // Finishing below the 20 second limit shows that the redirect was refused on sight and not
    // tried until time ran out.
    QVERIFY(clock.elapsed() < 20000);
    // The log says that an address was refused, but not which one.
    QVERIFY(!log.contains(QStringLiteral("192.0.2.10")));
}

QTEST_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
