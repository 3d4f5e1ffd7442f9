// The account service with its accounts on the shop's server: two machines
// (each its own data folder, outbox and saved session) on one throwaway
// PostgreSQL database sign in to the same accounts, and reset links wait
// on the server for its administrator.
#include "backend/backend_error.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "backend/embedded_auth/reset_link.h"
#include "backend/postgres/pg_account_store.h"
#include "backend/postgres/pg_connection.h"
#include "support/await.h"
#include "support/postgres_cluster.h"
#include "support/shop_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::test::failureCode;
using sorvik::test::PostgresCluster;

namespace {

const QString kServerEmail = QStringLiteral("Owner@Shop.example");
const QString kServerPassword = QStringLiteral("secret-pass-1");
const QString kServerRedirect = QString::fromLatin1(kResetPasswordRedirect);

// One machine of the shop: its own folder and saved session, the server's accounts.
struct Machine
{
    QTemporaryDir dir;
    std::shared_ptr<MemorySessionStore> sessions = std::make_shared<MemorySessionStore>();
    std::unique_ptr<EmbeddedAuth> auth;

    explicit Machine(const QString &uri) { start(uri); }

    // The program started again on this machine: same folder and saved session.
    void start(const QString &uri)
    {
        auth.reset();
        EmbeddedAuthOptions options;
        options.dataDir = dir.path();
        options.hashCost = auth_crypto::PasswordHashCost::minimum();
        auth = std::make_unique<EmbeddedAuth>(
            options, sessions, std::make_unique<postgres::PgAccountStore>(uri));
    }

    QStringList outbox() const { return QDir(auth->outboxDir()).entryList(QDir::Files); }
};

} // namespace

class TestServerAuth : public QObject
{
    Q_OBJECT

    PostgresCluster *cluster = nullptr;
    QString uri; // a fresh database per test

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        QString why;
        cluster = PostgresCluster::shared(&why);
        QVERIFY2(cluster, qPrintable(why));
    }

    void init() { uri = cluster->uri(cluster->createDatabase()); }

    void anAccountMadeOnOneMachineSignsInOnAnother()
    {
        Machine counter(uri), office(uri);
        const auto made
            = test::await(counter.auth->signUp(QStringLiteral("  ") + kServerEmail, kServerPassword));
        QVERIFY(made);
        QCOMPARE(made->user.email, kServerEmail);

        const AuthSession there
            = test::await(office.auth->signInWithPassword(kServerEmail.toLower(), kServerPassword));
        QCOMPARE(there.user.id, made->user.id);
        QCOMPARE(failureCode(office.auth->signInWithPassword(kServerEmail, QStringLiteral("wrong-pass-1"))),
            QStringLiteral("invalid_credentials"));
        QCOMPARE(failureCode(office.auth->signUp(kServerEmail, kServerPassword)),
            QStringLiteral("user_already_exists"));

        // Nothing of the account in either machine's own database.
        QVERIFY(!QFileInfo::exists(QDir(counter.dir.path()).filePath("sorvik.db")));
        QVERIFY(!QFileInfo::exists(QDir(office.dir.path()).filePath("sorvik.db")));
    }

    void sessionsRefreshAndSurviveARestart()
    {
        Machine counter(uri);
        const auto made = test::await(counter.auth->signUp(kServerEmail, kServerPassword));
        const AuthSession refreshed = test::await(counter.auth->refreshSession());
        QVERIFY(refreshed.refreshToken != made->refreshToken);
        QCOMPARE(refreshed.user.id, made->user.id);

        counter.start(uri);
        QVERIFY(!counter.auth->currentSession());
        test::await(counter.auth->restoreSession());
        QVERIFY(counter.auth->currentSession());
        QCOMPARE(counter.auth->currentUser()->id, made->user.id);

        test::await(counter.auth->signOut());
        counter.start(uri);
        test::await(counter.auth->restoreSession());
        QVERIFY(!counter.auth->currentSession());
    }

    void aPasswordChangeEndsTheOtherMachinesSessions()
    {
        Machine counter(uri), office(uri);
        test::await(counter.auth->signUp(kServerEmail, kServerPassword));
        test::await(office.auth->signInWithPassword(kServerEmail, kServerPassword));

        test::await(counter.auth->updateUser(std::nullopt, QStringLiteral("brand-new-7")));

        QCOMPARE(failureCode(office.auth->refreshSession()), QStringLiteral("refresh_token_not_found"));
        QVERIFY(!office.auth->currentSession());
        QCOMPARE(failureCode(office.auth->signInWithPassword(kServerEmail, kServerPassword)),
            QStringLiteral("invalid_credentials"));
        QCOMPARE(failureCode(office.auth->signInWithPassword(kServerEmail, QStringLiteral("brand-new-7"))),
            QString());
        // The machine that changed it goes on.
        QCOMPARE(failureCode(counter.auth->refreshSession()), QString());
    }

    // The server keeps the link for its administrator, who hands it over:
    // no machine's outbox gets it, and it opens a recovery session once.
    void aResetLinkWaitsForTheServersAdministratorAndWorksOnce()
    {
        Machine counter(uri), office(uri);
        test::await(counter.auth->signUp(kServerEmail, kServerPassword));
        test::await(counter.auth->signOut());

        QVERIFY(office.auth->resetLinksKeptByServer());
        test::await(office.auth->resetPasswordForEmail(kServerEmail, kServerRedirect));
        QVERIFY(office.outbox().isEmpty());
        QVERIFY(counter.outbox().isEmpty());
        // This database's owner is the cluster's superuser.
        const QUrl link = test::waitingResetLink(uri, kServerEmail);
        QVERIFY(link.isValid());

        const AuthSession recovery = test::await(counter.auth->recoverFromLink(link));
        QVERIFY(recovery.recovery);
        QCOMPARE(failureCode(office.auth->recoverFromLink(link)), QStringLiteral("otp_expired"));
        QCOMPARE(failureCode(counter.auth->recoverFromLink(link)), QStringLiteral("otp_expired"));

        test::await(counter.auth->updateUser(std::nullopt, QStringLiteral("after-reset-9")));
        QCOMPARE(failureCode(office.auth->signInWithPassword(kServerEmail, QStringLiteral("after-reset-9"))),
            QString());
    }

    // A link the owner was not handed yet stops working when the password
    // changes by another way.
    void aPasswordChangeEndsTheWaitingLinks()
    {
        Machine counter(uri);
        test::await(counter.auth->signUp(kServerEmail, kServerPassword));
        test::await(counter.auth->resetPasswordForEmail(kServerEmail, kServerRedirect));
        const QUrl link = test::waitingResetLink(uri, kServerEmail);
        QVERIFY(link.isValid());
        test::await(counter.auth->updateUser(std::nullopt, QStringLiteral("changed-pass-3")));
        QVERIFY(test::waitingResetLink(uri, kServerEmail).isEmpty());
        QCOMPARE(failureCode(counter.auth->recoverFromLink(link)), QStringLiteral("otp_expired"));
    }

    void anUnknownAddressLeavesNoMail()
    {
        Machine office(uri);
        test::await(
            office.auth->resetPasswordForEmail(QStringLiteral("nobody@shop.example"), kServerRedirect));
        QVERIFY(office.outbox().isEmpty());
        QVERIFY(test::waitingResetLink(uri, QStringLiteral("nobody@shop.example")).isEmpty());
    }

    void theEventLoopRunsWhileTheServerIsSlow()
    {
        Machine counter(uri);
        test::await(counter.auth->signUp(kServerEmail, kServerPassword));
        // Another session holds the sessions table, so the refresh waits on the server.
        postgres::PgConnection holder(uri);
        const QString hold = QStringLiteral("BEGIN; LOCK TABLE auth_sessions IN ACCESS EXCLUSIVE MODE");
        test::await(holder.exec(hold));
        std::optional<QCoro::Task<postgres::PgResult>> releasing;
        QTimer::singleShot(300, [&] {
            const QString commit = QStringLiteral("COMMIT");
            releasing.emplace(holder.exec(commit));
        });
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(5);
        const AuthSession refreshed = test::await(counter.auth->refreshSession());
        ticker.stop();
        QVERIFY(releasing);
        // The COMMIT's own answer may still be on its way: the test waits for it.
        test::await(std::move(*releasing));
        QCOMPARE(refreshed.user.email, kServerEmail);
        // The thread kept turning its event loop while the server made it wait.
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    }

    void anUnreachableServerIsAStoreFailureThatKeepsTheSession()
    {
        Machine counter(uri);
        test::await(counter.auth->signUp(kServerEmail, kServerPassword));
        // The same machine started again while the server is away.
        QTemporaryDir nowhere;
        const QString away
            = QStringLiteral("postgresql:///db?host=%1&port=1&connect_timeout=2").arg(nowhere.path());
        counter.start(away);
        test::await(counter.auth->restoreSession());
        QVERIFY(!counter.auth->currentSession());
        // Back on the server, the saved session is still there.
        counter.start(uri);
        test::await(counter.auth->restoreSession());
        QVERIFY(counter.auth->currentSession());
    }
};

QTEST_GUILESS_MAIN(TestServerAuth)
#include "test_server_auth.moc"
