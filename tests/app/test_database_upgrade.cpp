// A shop's file from an earlier release opened by today's program: the steps
// run off the window's thread while the opening window names each one.
#include "app/data_folder_opening.h"
#include "app/database_upgrade.h"
#include "app/deep_link_relay.h"
#include "app/instance_handover.h"
#include "app/splash_view.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/schema.h"
#include "support/await.h"
#include "support/backend_drain.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>

#include <sqlite3.h>

using namespace sorvik;

namespace {

constexpr int kInvoices = 20000;

qint64 sqliteNumber(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return value;
}

// A file as the release before unique numbers left it, with enough invoices
// (one number in fifty repeated) that each later step takes a while.
bool makeOldShop(const QString &dir)
{
    QList<backend::SchemaStep> before = backend::schemaSteps();
    while (!before.isEmpty() && before.last().version >= 7)
        before.removeLast();
    {
        backend::embedded::EmbeddedBackend old(dir, before);
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(dir).filePath(QStringLiteral("sorvik.db"))).constData(), &db);
    const QByteArray sql
        = "BEGIN;"
          "INSERT INTO companies (id, company_name, name) VALUES ('c1', 'Old shop', 'Old shop');"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + QByteArray::number(kInvoices)
        + ") INSERT INTO sale_bills (id, company_id, bill_number, created_at) "
          "SELECT 'b' || i, 'c1', 'INV-' || (CASE WHEN i % 50 = 0 THEN i - 1 ELSE i END), "
          "'2025-01-01T00:00:00.000Z' FROM n;"
          "COMMIT;";
    const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

// Records the area of each paint of a widget.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget &widget, QList<QRect> &painted)
        : m_painted(painted)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }

private:
    QList<QRect> &m_painted;
};

} // namespace

class TestDatabaseUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void stepsRunOffTheWindowsThreadAndAreShown()
    {
        QTemporaryDir dir;
        QVERIFY(makeOldShop(dir.path()));
        const QString path = QDir(dir.path()).filePath(QStringLiteral("sorvik.db"));
        const int latest = backend::schemaSteps().last().version;
        int pending = 0;
        for (const backend::SchemaStep &step : backend::schemaSteps())
            pending += step.version >= 7 ? 1 : 0;

        SplashView window(1100);
        window.show();
        // Counts the turns of the window's event loop.
        int ticks = 0;
        QTimer turning;
        turning.setInterval(0);
        connect(&turning, &QTimer::timeout, this, [&ticks] { ++ticks; });
        turning.start();
        QStringList texts;
        QList<int> ticksAtText;
        bool closedMidStep = false;
        connect(&window, &SplashView::statusChanged, this, [&](const QString &text) {
            texts << text;
            ticksAtText << ticks;
            if (texts.size() == 2)
                closedMidStep = window.close();
        });

        OpenedDataFolder opened = openDataFolder(dir.path(), showDamagedDatabase, &window);
        QVERIFY(opened.client);
        QVERIFY(!opened.failure);

        QStringList expected;
        for (int step = 1; step <= pending; ++step)
            expected << QStringLiteral("Upgrading your data (step %1 of %2) \u2014 do not close")
                            .arg(step)
                            .arg(pending);
        expected << QStringLiteral("Preparing your workspace...");
        QCOMPARE(texts, expected);
        // The loop turned while the steps ran, not only after them.
        QVERIFY2(ticksAtText.last() > ticksAtText.first(), qPrintable(QString::number(ticks)));
        QVERIFY(!closedMidStep);
        QVERIFY(window.isVisible());
        QVERIFY(window.close()); // once the steps are done it closes as before

        QCOMPARE(sqliteNumber(path, "PRAGMA user_version"), qint64(latest));
        QCOMPARE(sqliteNumber(path, "SELECT count(*) FROM sale_bills"), qint64(kInvoices));
        QCOMPARE(sqliteNumber(path, "SELECT count(*) FROM sale_bills WHERE duplicate_number"),
            qint64(kInvoices / 50));
        test::finishBackendWork(dynamic_cast<backend::embedded::EmbeddedBackend &>(*opened.client));
    }

    // The upgrade's checks come before its first step, and on a big file
    // they take a while: the window refuses to close from the start.
    void closingIsRefusedBeforeTheFirstStep()
    {
        QTemporaryDir dir;
        QVERIFY(makeOldShop(dir.path()));
        SplashView window(1100);
        window.show();
        QString shownAtClose;
        bool closed = true;
        // The first call the window's thread takes once the upgrade runs;
        // the steps are announced after it.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                shownAtClose = window.statusText();
                closed = window.close();
            },
            Qt::QueuedConnection);
        const UpgradeOutcome upgraded = upgradeShowingProgress(dir.path(), window);
        QVERIFY(!upgraded.failure);
        QCOMPARE(shownAtClose, QStringLiteral("Preparing your workspace..."));
        QVERIFY(!closed);
        QVERIFY(window.isVisible());
        QVERIFY(window.close());
    }

    // A second start while the data are upgraded reaches the upgrading
    // program, which brings its window forward and keeps the link for later.
    void aSecondStartDuringTheUpgradeBringsItsWindowForward()
    {
        QTemporaryDir dir;
        QVERIFY(makeOldShop(dir.path()));
        const QString calls = QDir(dir.path()).filePath(QStringLiteral("calls"));
        DeepLinkRelay relay(calls);
        QVERIFY(relay.listen());
        SplashView window(1100);
        window.showMinimized();
        std::optional<QUrl> held;
        answerWhileOpening(relay, window, held);

        const QUrl link(QStringLiteral("mavrelbilling://reset-password?token=t0k3n"));
        std::atomic_bool shown = false;
        std::atomic_bool linked = false;
        std::atomic_bool done = false;
        std::thread second;
        // Its waits end on their own: a failed check here must not leave it running.
        const auto joinAtEnd = qScopeGuard([&second] {
            if (second.joinable())
                second.join();
        });
        // Called at the first step: a start of its own, waiting for answers.
        connect(&window, &SplashView::statusChanged, this, [&] {
            if (second.joinable())
                return;
            second = std::thread([&] {
                shown = DeepLinkRelay(calls).askRunningToShow(60000);
                linked = DeepLinkRelay(calls).sendToRunning(link, 60000);
                done = true;
            });
        });
        const UpgradeOutcome upgraded = upgradeShowingProgress(dir.path(), window);
        QVERIFY(!upgraded.failure);
        QVERIFY(second.joinable());
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY(shown);
        QVERIFY(linked);
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
        QVERIFY(window.isVisible());
        QCOMPARE(held, std::optional<QUrl>(link));
    }

    // Sixty times a second the spinner turns: the window draws and sends
    // the display that square alone, and the whole window for a new step.
    void theSpinnerRedrawsOnlyItsSquare()
    {
        SplashView window(1100);
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::kWorkDeadlineMs));
        QList<QRect> painted;
        PaintWatch watch(window, painted);
        window.showUpgradeStep(1, 3); // ends the entrance: all is drawn whole at once
        QTRY_VERIFY_WITH_TIMEOUT(painted.contains(window.rect()), 60000);
        painted.clear();
        QTRY_VERIFY_WITH_TIMEOUT(painted.size() >= 10, 60000);
        for (const QRect &area : std::as_const(painted))
            QVERIFY2(area.width() <= 40 && area.height() <= 40,
                qPrintable(QStringLiteral("%1x%2").arg(area.width()).arg(area.height())));

        painted.clear();
        window.showUpgradeStep(2, 3);
        QTRY_VERIFY_WITH_TIMEOUT(painted.contains(window.rect()), 60000);
    }

    void currentFileShowsNoUpgrade()
    {
        QTemporaryDir dir;
        {
            backend::embedded::EmbeddedBackend made(dir.path());
        }
        SplashView window(1100);
        QStringList texts;
        connect(&window, &SplashView::statusChanged, this, [&texts](const QString &text) { texts << text; });
        OpenedDataFolder opened = openDataFolder(dir.path(), showDamagedDatabase, &window);
        QVERIFY(opened.client);
        QVERIFY(texts.isEmpty());
        const QString path = QDir(dir.path()).filePath(QStringLiteral("sorvik.db"));
        // The accounts' tables were made beside the check, and the account
        // service reads them over the connection made there.
        QCOMPARE(sqliteNumber(path,
                     "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                     "('auth_users', 'auth_sessions', 'auth_reset_tokens')"),
            qint64(3));
        QCOMPARE(test::failureCode(opened.client->auth().signInWithPassword(
                     QStringLiteral("owner@shop.in"), QStringLiteral("secret1"))),
            QStringLiteral("invalid_credentials"));
        test::finishBackendWork(dynamic_cast<backend::embedded::EmbeddedBackend &>(*opened.client));
    }
};

QTEST_MAIN(TestDatabaseUpgrade)
#include "test_database_upgrade.moc"
