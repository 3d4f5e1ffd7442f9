/*
 * Drives the account service through its public calls, from sign-up to reset links, and checks the
 * traces they leave as well as their results. Each test builds its own AuthTestEnv, whose folder,
 * clock and session store outlast the services made from it, so a second makeAuth() acts as a
 * restart of the program. The calls return tasks: test::await runs one to its value, while
 * failureCode runs one to its error code, with an empty string for success. Side effects are read
 * from outside the service: mails from the outbox folder, rows through a separate SQLite
 * connection, the saved session from the store, and messages from a LogCapture.
 */
#include "auth/auth_test_env.h"
#include "auth/log_capture.h"
#include "backend/backend_error.h"
#include "backend/embedded_auth/reset_link.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <sqlite3.h>

#include <cstddef>
#include <limits>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::test::AuthTestEnv;
using sorvik::test::failureCode;

namespace {

// The mixed letter case matters: tests check that this spelling is kept, yet that the account is
// found under any other case.
const QString kEmail = QStringLiteral("Owner@Shop.example");
const QString kPassword = QStringLiteral("secret-pass-1");
const QString kRedirect = QString::fromLatin1(kResetPasswordRedirect);

// Names only, in name order. A folder that does not exist gives an empty list, so "no mail" holds
// whether or not the outbox was ever created.
QStringList outboxFiles(const EmbeddedAuth &auth)
{
    return QDir(auth.outboxDir()).entryList(QDir::Files, QDir::Name);
}

// The link in the one reset mail waiting in the outbox, which it then empties.
QUrl takeResetLink(const EmbeddedAuth &auth)
{
    const QStringList files = outboxFiles(auth);
    // No mail or several give an empty URL rather than a guess at which one is meant.
    if (files.size() != 1)
        return {};
    QFile file(QDir(auth.outboxDir()).filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QUrl link;
    // The link is known by its scheme at the start of a line; trimmed() also drops a carriage
    // return left at the end by the split.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("mavrelbilling://")))
            link = QUrl(line.trimmed());
    // With the mail gone, the next reset request leaves exactly one file again, so a test can take
    // several links one after another.
    file.remove();
    return link;
}

// Reads the first column of the first row through a connection of its own, beside the one the
// service may have open. No row, a statement that does not compile and an SQL NULL all come back
// as a null string.
QString sqlValue(const QString &dbPath, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_stmt *st = nullptr;
    QString value;
    // The text belongs to the statement and dies with it, so it is copied into the QString before
    // the finalize below.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot it is named after, which then runs once per row. The class has no fields, so no
// test depends on what another left behind.
class TestEmbeddedAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void signUpStoresTrimmedAddressAndArgon2Hash()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        // Attached before the sign-up, so that its one event is counted.
        QSignalSpy events(auth.get(), &AuthClient::authStateChanged);

        const auto session
            = test::await(auth->signUp(QStringLiteral("  ") + kEmail + QStringLiteral(" "), kPassword));
        QVERIFY(session);
        // The two spaces in front and the one behind are cut, but the capitals stay as typed.
        QCOMPARE(session->user.email, kEmail);
        QVERIFY(!session->accessToken.isEmpty());
        QVERIFY(session->refreshToken != session->accessToken);
        QCOMPARE(auth->currentUser()->id, session->user.id);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).at(0).value<AuthEvent>(), AuthEvent::SignedIn);

        const QString dbPath = QDir(env.dir.path()).filePath(QStringLiteral("sorvik.db"));
        // An encoded Argon2 hash starts with the name of its variant. The table holds one account
        // here, so the query needs no WHERE.
        QVERIFY(
            sqlValue(dbPath, "SELECT password_hash FROM auth_users").startsWith(QLatin1String("$argon2id$")));
        // WAL mode is recorded in the database file itself, so this separate connection sees what
        // the service chose.
        QCOMPARE(sqlValue(dbPath, "SELECT journal_mode FROM pragma_journal_mode"), QStringLiteral("wal"));
        // Only digests of the tokens are kept.
        QVERIFY(!sqlValue(dbPath, "SELECT access_token_hash || refresh_token_hash FROM auth_sessions")
                     .contains(session->accessToken));
    }

    // Each row is tried against a database that already holds kEmail. The first can only be
    // refused if the address is both trimmed and compared without regard to case.
    void signUpRefusals_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("same address, other letter case")
            << QStringLiteral(" owner@SHOP.example") << kPassword << QStringLiteral("user_already_exists");
        QTest::newRow("short password")
            << QStringLiteral("new@shop.example") << QStringLiteral("abc") << QStringLiteral("weak_password");
        // A missing password has a code of its own: "abc" is weak_password, an empty one is
        // validation_failed.
        QTest::newRow("no password") << QStringLiteral("new@shop.example") << QString()
                                     << QStringLiteral("validation_failed");
        QTest::newRow("not an address")
            << QStringLiteral("owner-at-shop") << kPassword << QStringLiteral("validation_failed");
    }
    void signUpRefusals()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        AuthTestEnv env;
        auto auth = env.makeAuth();
        // Only the duplicate row needs this account; the others are refused for their own input.
        QVERIFY(test::await(auth->signUp(kEmail, kPassword)));
        QCOMPARE(failureCode(auth->signUp(email, password)), code);
    }

    void alreadyRegisteredMessage()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        // failureCode gives only the code. Here the wording is under test, so the exception is
        // caught by hand.
        try {
            test::await(auth->signUp(kEmail, kPassword));
            QFAIL("a second account with the same address was created");
        } catch (const BackendError &e) {
            QCOMPARE(e.message(), QStringLiteral("User already registered"));
        }
    }

    // An empty code marks a row that must sign in. A wrong password and an unknown address share
    // one code, so the answer does not tell whether an address is registered.
    void signIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("exact") << kEmail << kPassword << QString();
        QTest::newRow("spaces and other case")
            << QStringLiteral("  owner@shop.EXAMPLE ") << kPassword << QString();
        QTest::newRow("wrong password")
            << kEmail << QStringLiteral("secret-pass-2") << QStringLiteral("invalid_credentials");
        // Addresses are trimmed, passwords are not: one more space makes a different password.
        QTest::newRow("password with a trailing space")
            << kEmail << kPassword + QLatin1Char(' ') << QStringLiteral("invalid_credentials");
        QTest::newRow("unknown address")
            << QStringLiteral("nobody@shop.example") << kPassword << QStringLiteral("invalid_credentials");
    }
    void signIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, code);
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        // Sign-up leaves a session open. Without this sign-out the rows that must fail would still
        // find that session below.
        test::await(auth->signOut());
        QVERIFY(!auth->currentSession());

        QCOMPARE(failureCode(auth->signInWithPassword(email, password)), code);
        // A session exists exactly when the row expects success, so a refused sign-in may not
        // leave one behind.
        QCOMPARE(auth->currentSession().has_value(), code.isEmpty());
        if (code.isEmpty())
            QCOMPARE(auth->lastEvent(), AuthEvent::SignedIn);
    }

    // A hash the machine cannot make (here a cost above what Argon2id
    // allows) fails the call that needed it with its reason: a new account,
    // the stand-in hash an unknown address is checked against, and the
    // stronger hash a known password is renewed to.
    void aHashThatCannotBeMadeFailsTheCall_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("sign-up") << QStringLiteral("sign-up");
        QTest::newRow("unknown address") << QStringLiteral("unknown");
        QTest::newRow("hash to renew") << QStringLiteral("renew");
    }
    void aHashThatCannotBeMadeFailsTheCall()
    {
        QFETCH(QString, call);
        AuthTestEnv env;
        // The account is made at the environment's normal cost, by a temporary service that lives
        // until the end of this statement. The service under test then opens the same folder with
        // a cost that cannot be met.
        test::await(env.makeAuth()->signUp(kEmail, kPassword));
        backend::EmbeddedAuthOptions options;
        options.dataDir = env.dir.path();
        // The operation count stays at the minimum; only the other limit goes up to the largest
        // size_t, which is what makes the hash impossible.
        options.hashCost = { backend::auth_crypto::PasswordHashCost::minimum().opsLimit,
            std::numeric_limits<std::size_t>::max() };
        backend::EmbeddedAuth auth(options, std::make_shared<backend::MemorySessionStore>());

        QString code;
        // The last branch gives the right address and password: the stored hash matches, and the
        // call fails only when it tries to make the stronger one.
        if (call == QLatin1String("sign-up"))
            code = failureCode(auth.signUp(QStringLiteral("second@shop.example"), kPassword));
        else if (call == QLatin1String("unknown"))
            code = failureCode(auth.signInWithPassword(QStringLiteral("nobody@shop.example"), kPassword));
        else
            code = failureCode(auth.signInWithPassword(kEmail, kPassword));
        QCOMPARE(code, QStringLiteral("unexpected_failure"));
        // This holds for the renewal too: a correct password opens no session when its new hash
        // cannot be made.
        QVERIFY(!auth.currentSession());
    }

    void callsCompleteThroughTheEventLoop()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        auto task = auth->signInWithPassword(kEmail, kPassword);
        // Right after the call the task must still be pending, which shows that the answer is not
        // worked out before the call returns. No account exists here, hence invalid_credentials
        // once it has run. The task cannot be copied, so it is moved into failureCode.
        QVERIFY(!task.isReady());
        QCOMPARE(failureCode(std::move(task)), QStringLiteral("invalid_credentials"));
    }

    void sessionSurvivesARestart()
    {
        AuthTestEnv env;
        QString userId;
        {
            // The scope destroys this service without a sign-out, so its saved session stays in
            // the environment's store for the next one.
            auto auth = env.makeAuth();
            userId = test::await(auth->signUp(kEmail, kPassword))->user.id;
        }
        auto again = env.makeAuth();
        // Making a service does not load the saved session; only restoreSession() does, and it
        // reports InitialSession rather than SignedIn.
        QVERIFY(!again->currentSession());
        test::await(again->restoreSession());
        QVERIFY(again->currentSession());
        QCOMPARE(again->currentUser()->id, userId);
        QCOMPARE(again->lastEvent(), AuthEvent::InitialSession);
    }

    void expiredAccessTokenIsRefreshedAtRestore()
    {
        AuthTestEnv env;
        const auto first = test::await(env.makeAuth()->signUp(kEmail, kPassword));
        // Access tokens last an hour, so two hours on the first one has run out. The refresh token
        // still works, and restoring trades it for a new pair.
        env.clock = env.clock.addSecs(2 * 3600);
        auto again = env.makeAuth();
        test::await(again->restoreSession());
        QVERIFY(again->currentSession());
        QVERIFY(again->currentSession()->refreshToken != first->refreshToken);
        QVERIFY(again->currentSession()->expiresAt > env.clock);

        // The rotated-away refresh token no longer restores anything.
        env.sessions->set(QStringLiteral("sb-local-auth-token"),
            env.sessions->get(QStringLiteral("sb-local-auth-token"))
                ->replace(again->currentSession()->refreshToken, first->refreshToken));
        // The saved text now pairs the current access token, which has time left, with the first
        // refresh token. That valid half must not be enough to bring the session back.
        auto third = env.makeAuth();
        test::await(third->restoreSession());
        QVERIFY(!third->currentSession());
    }

    void accessTokenIsRenewedBeforeItExpires()
    {
        AuthTestEnv env;
        const auto first = test::await(env.makeAuth()->signUp(kEmail, kPassword));
        // Of the 3600 seconds 3570 are gone. The token is still good, so restoring keeps it as it
        // is, and the renewal has to follow without another call.
        env.clock = env.clock.addSecs(3600 - 30); // half a minute left
        auto again = env.makeAuth();
        test::await(again->restoreSession());
        QCOMPARE(again->currentSession()->accessToken, first->accessToken);
        // Turns the event loop until the renewal has happened, which a plain comparison would not
        // wait for.
        QTRY_COMPARE_WITH_TIMEOUT(again->lastEvent(), AuthEvent::TokenRefreshed, test::kWorkDeadlineMs);
        QVERIFY(again->currentSession()->accessToken != first->accessToken);
        // The old token had 30 seconds left and a new one has about 3600, so a bound of 3000 tells
        // them apart with room to spare.
        QVERIFY(again->currentSession()->expiresAt > env.clock.addSecs(3000));
    }

    // One entry cannot be parsed at all; the other is well-formed JSON with tokens that this
    // account database never issued.
    void unrestorableSessionsLeaveNoSession_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("damaged") << QStringLiteral("{not json");
        QTest::newRow("unknown tokens")
            << QStringLiteral(R"({"access_token":"a","refresh_token":"b","expires_at":1,"user":{"id":"u"}})");
    }
    void unrestorableSessionsLeaveNoSession()
    {
        QFETCH(QString, stored);
        AuthTestEnv env;
        env.sessions->set(QStringLiteral("sb-local-auth-token"), stored);
        auto auth = env.makeAuth();
        test::await(auth->restoreSession());
        QVERIFY(!auth->currentSession());
        // The useless entry is removed as well. Compare aFailedReadKeepsTheSavedSession, where the
        // accounts cannot be read and the entry has to stay.
        QVERIFY(!env.sessions->get(QStringLiteral("sb-local-auth-token")));
    }

    void signOutEndsTheSessionForGood()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        const auto session = test::await(auth->signUp(kEmail, kPassword));
        // Copied before the sign-out, which removes the entry from the store.
        const QString saved = *env.sessions->get(QStringLiteral("sb-local-auth-token"));
        test::await(auth->signOut());
        QVERIFY(!auth->currentSession());
        QCOMPARE(auth->lastEvent(), AuthEvent::SignedOut);
        QVERIFY(!env.sessions->get(QStringLiteral("sb-local-auth-token")));

        // A copy of the old stored session is dead too.
        env.sessions->set(QStringLiteral("sb-local-auth-token"), saved);
        // This service has only the old copy to go by, so the refusal shows that sign-out ended
        // the session among the accounts and not just in the local store.
        auto again = env.makeAuth();
        test::await(again->restoreSession());
        QVERIFY(!again->currentSession());
    }

    void refreshRotatesTokens()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        const auto before = test::await(auth->signUp(kEmail, kPassword));
        // refreshSession() gives the session itself and throws on failure, while signUp() gives an
        // optional one; hence the dot here and the arrow on "before".
        const auto after = test::await(auth->refreshSession());
        QVERIFY(after.refreshToken != before->refreshToken);
        QVERIFY(after.accessToken != before->accessToken);
        QCOMPARE(auth->lastEvent(), AuthEvent::TokenRefreshed);
        test::await(auth->signOut());
        // With no session held, the code is session_not_found. A session that is held but was
        // ended elsewhere gives refresh_token_not_found instead, as
        // passwordChangeEndsEveryOtherSession shows.
        QCOMPARE(failureCode(auth->refreshSession()), QStringLiteral("session_not_found"));
    }

    void resetForUnknownAddressSaysNothing()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::LogCapture log;
        // The call succeeds just as for a registered address, so the caller cannot tell the two
        // apart.
        QCOMPARE(failureCode(auth->resetPasswordForEmail(QStringLiteral("nobody@shop.example"), kRedirect)),
            QString());
        QVERIFY(outboxFiles(*auth).isEmpty());
        // The part before the @ is enough to catch the address however the rest might be written.
        QVERIFY(!log.contains(QStringLiteral("nobody")));
    }

    void resetLinkRecoversOnceAndLogsWhereTheMailIs()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        test::await(auth->signOut());

        test::LogCapture log;
        test::await(auth->resetPasswordForEmail(QStringLiteral(" owner@shop.example "), kRedirect));
        const QStringList files = outboxFiles(*auth);
        QCOMPARE(files.size(), 1);
        const QString mailPath = QDir(auth->outboxDir()).filePath(files.first());
        // Masks out all but the read bits of group and others, and expects none to be set: whoever
        // reads this file can open the account.
        QCOMPARE(QFile::permissions(mailPath) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
        QVERIFY(log.contains(QDir::toNativeSeparators(mailPath)));

        // Takes the mail out of the outbox, so the checks on the file have to come before it.
        const QUrl link = takeResetLink(*auth);
        QVERIFY(link.toString().startsWith(kRedirect + QLatin1Char('?')));
        const QString token = QUrlQuery(link).queryItemValue(QStringLiteral("token"));
        QVERIFY(token.size() >= 40);
        // The link names the address as registered, not as typed into the request. Full decoding
        // turns percent escapes back into characters before the comparison.
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded), kEmail);

        // Attached only now, so the events of the earlier sign-up and sign-out are not counted.
        QSignalSpy events(auth.get(), &AuthClient::authStateChanged);
        const AuthSession session = test::await(auth->recoverFromLink(link));
        QVERIFY(session.recovery);
        QCOMPARE(session.user.email, kEmail);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).at(0).value<AuthEvent>(), AuthEvent::PasswordRecovery);

        // A second use fails with the general otp_expired; only the log says that the link was
        // already used.
        QCOMPARE(failureCode(auth->recoverFromLink(link)), QStringLiteral("otp_expired"));
        QVERIFY(log.contains(QStringLiteral("Password reset link rejected: it has already been used")));
        QVERIFY(!log.contains(token));
        QVERIFY(!sqlValue(QDir(env.dir.path()).filePath(QStringLiteral("sorvik.db")),
            "SELECT token_hash FROM auth_reset_tokens")
                     .contains(token));
    }

    // In the two "Instead" columns a null string leaves that part of the link alone. An empty
    // "logged" marks a link that must work.
    void badResetLinks_data()
    {
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<QString>("emailInstead");
        QTest::addColumn<QString>("tokenInstead");
        QTest::addColumn<QString>("logged");
        // Links last an hour: 61 minutes (3660 seconds) is too late, 59 minutes (3540 seconds) is
        // still in time.
        QTest::newRow("expired") << 61 << QString() << QString() << QStringLiteral("it has expired");
        QTest::newRow("just in time") << 59 << QString() << QString() << QString();
        QTest::newRow("other account named")
            << 0 << QStringLiteral("other@shop.example") << QString() << QStringLiteral("does not belong");
        QTest::newRow("made-up token")
            << 0 << QString() << QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")
            << QStringLiteral("it is unknown");
        // An empty literal is not null, so this row does replace the token, with nothing.
        // QString() here would leave the good token in place.
        QTest::newRow("no token") << 0 << QString() << QStringLiteral("")
                                  << QStringLiteral("not a complete reset link");
    }
    void badResetLinks()
    {
        QFETCH(int, minutesLater);
        QFETCH(QString, emailInstead);
        QFETCH(QString, tokenInstead);
        QFETCH(QString, logged);
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        // Leaves SignedOut as the last event and no session, the state a rejected link must not
        // change.
        test::await(auth->signOut());
        test::await(auth->resetPasswordForEmail(kEmail, kRedirect));
        QUrl link = takeResetLink(*auth);
        // Each row takes the link apart and builds it again, even when nothing is replaced, so the
        // "just in time" row also shows that a rebuilt link still works.
        ResetLink parts = *parseResetLink(link);
        if (!emailInstead.isNull())
            parts.email = emailInstead;
        if (!tokenInstead.isNull())
            parts.token = tokenInstead;
        link = buildResetLink(kRedirect, parts);
        // The clock moves only after the mail was written, so the link ages by exactly this much.
        env.clock = env.clock.addSecs(minutesLater * 60);

        test::LogCapture log;
        const QString code = failureCode(auth->recoverFromLink(link));
        if (logged.isEmpty()) {
            QCOMPARE(code, QString());
            QCOMPARE(auth->lastEvent(), AuthEvent::PasswordRecovery);
        } else {
            // Every rejected row gives the same code, and the reason goes to the log alone. The
            // last event is still the sign-out from the setup, so a rejected link announces
            // nothing.
            QCOMPARE(code, QStringLiteral("otp_expired"));
            QVERIFY2(log.contains(logged), qPrintable(log.text()));
            QVERIFY(!auth->currentSession());
            QCOMPARE(auth->lastEvent(), AuthEvent::SignedOut);
        }
    }

    void passwordChangeSwapsTheWorkingPassword()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        test::await(auth->signOut());
        test::await(auth->resetPasswordForEmail(kEmail, kRedirect));
        // Taken before the second request: with two mails waiting, takeResetLink would return an
        // empty URL. This link stays unused until the password has changed.
        const QUrl firstLink = takeResetLink(*auth);
        test::await(auth->resetPasswordForEmail(kEmail, kRedirect));
        test::await(auth->recoverFromLink(takeResetLink(*auth)));

        const QString newPassword = QStringLiteral("brand-new-7");
        // Both refusals must leave the recovery session open, since the accepted change after them
        // relies on it.
        QCOMPARE(failureCode(auth->updateUser(std::nullopt, kPassword)), QStringLiteral("same_password"));
        QCOMPARE(failureCode(auth->updateUser(std::nullopt, QStringLiteral("abc"))),
            QStringLiteral("weak_password"));
        test::await(auth->updateUser(std::nullopt, newPassword));
        QCOMPARE(auth->lastEvent(), AuthEvent::UserUpdated);
        QVERIFY(auth->currentSession()); // the change does not sign out

        // The other link sent before the change is dead now.
        QCOMPARE(failureCode(auth->recoverFromLink(firstLink)), QStringLiteral("otp_expired"));

        // Ends the session so that the sign-ins below rest on the passwords alone: the old one is
        // refused, the new one accepted.
        test::await(auth->signOut());
        QCOMPARE(
            failureCode(auth->signInWithPassword(kEmail, kPassword)), QStringLiteral("invalid_credentials"));
        QCOMPARE(failureCode(auth->signInWithPassword(kEmail, newPassword)), QString());
    }

    // The change is made once from an ordinary session and once from the recovery session that a
    // reset link opens; both must end the sessions held elsewhere.
    void passwordChangeEndsEveryOtherSession_data()
    {
        QTest::addColumn<bool>("throughReset");
        QTest::newRow("in settings") << false;
        QTest::newRow("through a reset link") << true;
    }

    void passwordChangeEndsEveryOtherSession()
    {
        QFETCH(bool, throughReset);
        AuthTestEnv env;
        auto here = env.makeAuth();
        test::await(here->signUp(kEmail, kPassword));
        // Another machine (its own saved session) signed in to the same account.
        backend::EmbeddedAuthOptions options;
        // Set up by hand because services from makeAuth() share the environment's session store.
        // This one has the same accounts but a store of its own, like a second machine.
        options.dataDir = env.dir.path();
        options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
        auto otherStore = std::make_shared<backend::MemorySessionStore>();
        auto elsewhere = std::make_unique<backend::EmbeddedAuth>(options, otherStore);
        test::await(elsewhere->signInWithPassword(kEmail, kPassword));
        // Shows that the other session can still refresh before the change, so the refusal further
        // down is due to the change.
        const auto older = test::await(elsewhere->refreshSession());

        if (throughReset) {
            test::await(here->signOut());
            test::await(here->resetPasswordForEmail(kEmail, kRedirect));
            test::await(here->recoverFromLink(takeResetLink(*here)));
        }
        test::await(here->updateUser(std::nullopt, QStringLiteral("brand-new-7")));

        // This service still holds its session in memory and learns of the end only when it asks.
        // The refused refresh then drops the session.
        QCOMPARE(failureCode(elsewhere->refreshSession()), QStringLiteral("refresh_token_not_found"));
        QVERIFY(!elsewhere->currentSession());
        // Starts with an empty store, so it has nothing to refresh and gets session_not_found
        // rather than a refused token.
        auto restarted = std::make_unique<backend::EmbeddedAuth>(
            options, std::make_shared<backend::MemorySessionStore>());
        QVERIFY(!restarted->currentSession());
        QCOMPARE(failureCode(restarted->refreshSession()), QStringLiteral("session_not_found"));
        Q_UNUSED(older);

        // The session that changed the password goes on.
        QVERIFY(here->currentSession());
        // Still holding a session is not enough; its refresh token must also have survived the
        // change.
        QCOMPARE(failureCode(here->refreshSession()), QString());
    }

    void aFailedReadKeepsTheSavedSession()
    {
        AuthTestEnv env;
        {
            auto auth = env.makeAuth();
            test::await(auth->signUp(kEmail, kPassword));
        }
        const QString key = QStringLiteral("sb-local-auth-token");
        const QString saved = *env.sessions->get(key);
        backend::EmbeddedAuthOptions options;
        options.dataDir = env.dir.path();
        options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
        // Reads the environment's clock at each call, so this service measures time as the one
        // that saved the session did.
        options.clock = [&env] { return env.clock; };
        // Uses the environment's own store, where the saved session lies, and is made before the
        // table goes, so the failure meets a service already set up.
        auto auth = std::make_unique<backend::EmbeddedAuth>(options, env.sessions);
        // The accounts cannot be read any more (as with a damaged page).
        const QString dbPath = QDir(env.dir.path()).filePath(QStringLiteral("sorvik.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(dbPath.toUtf8().constData(), &db);
        // Without the table the lookup fails outright instead of finding no such session. Only the
        // second answer would prove the saved session worthless.
        QCOMPARE(sqlite3_exec(db, "DROP TABLE auth_sessions", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        test::await(auth->restoreSession());
        // Compares the whole optional: the entry must still be there and be unchanged. The user is
        // not signed in now, but a later restore can try again.
        QCOMPARE(env.sessions->get(key), std::optional<QString>(saved));
        QVERIFY(!auth->currentSession());
    }

    void updateUserNeedsASession()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        QCOMPARE(failureCode(auth->updateUser(std::nullopt, QStringLiteral("whatever-1"))),
            QStringLiteral("session_not_found"));
    }

    void emailChange()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(QStringLiteral("taken@shop.example"), kPassword));
        // The second sign-up makes kEmail the current account, while the first keeps its address
        // taken.
        test::await(auth->signUp(kEmail, kPassword));
        // The other letter case still counts as the same address. The nullopt leaves the password
        // alone, just as it leaves the address alone in password changes.
        QCOMPARE(failureCode(auth->updateUser(QStringLiteral("TAKEN@shop.example"), std::nullopt)),
            QStringLiteral("email_exists"));
        const AuthUser user
            = test::await(auth->updateUser(QStringLiteral(" moved@shop.example "), std::nullopt));
        QCOMPARE(user.email, QStringLiteral("moved@shop.example"));
        QCOMPARE(auth->currentUser()->email, QStringLiteral("moved@shop.example"));
        test::await(auth->signOut());
        // The old password works with the new address, so changing one did not disturb the other.
        QCOMPARE(failureCode(auth->signInWithPassword(QStringLiteral("moved@shop.example"), kPassword)),
            QString());
    }

    void lateListenerGetsTheLastEvent()
    {
        AuthTestEnv env;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        QObject context;
        QList<AuthEvent> seen;
        // Registered after the sign-up, the listener is at once given the SignedIn it missed, and
        // later events follow as they happen.
        auth->listen(&context, [&seen](AuthEvent e) { seen.append(e); });
        QCOMPARE(seen, QList<AuthEvent> { AuthEvent::SignedIn });
        test::await(auth->signOut());
        // The outer parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(seen, (QList<AuthEvent> { AuthEvent::SignedIn, AuthEvent::SignedOut }));
    }

    void noSecretInLogOrSessionStore()
    {
        AuthTestEnv env;
        // Starts before the service is made, so anything logged while it is set up is searched
        // too.
        test::LogCapture log;
        auto auth = env.makeAuth();
        test::await(auth->signUp(kEmail, kPassword));
        test::await(auth->signOut());
        QCOMPARE(failureCode(auth->signInWithPassword(kEmail, QStringLiteral("wrong-pass-9"))),
            QStringLiteral("invalid_credentials"));
        test::await(auth->resetPasswordForEmail(kEmail, kRedirect));
        const QUrl link = takeResetLink(*auth);
        test::await(auth->recoverFromLink(link));
        test::await(auth->updateUser(std::nullopt, QStringLiteral("brand-new-7")));
        // Using the link again adds the log line of a rejected link, which must not show the token
        // either.
        QCOMPARE(failureCode(auth->recoverFromLink(link)), QStringLiteral("otp_expired"));

        const QString token = QUrlQuery(link).queryItemValue(QStringLiteral("token"));
        // The recovery session is still open after the password change, so the store has an entry
        // to search.
        const QString stored = *env.sessions->get(QStringLiteral("sb-local-auth-token"));
        for (const QString &secret :
            { kPassword, QStringLiteral("wrong-pass-9"), QStringLiteral("brand-new-7"), token,
                QStringLiteral("$argon2id$"), auth->currentSession()->accessToken }) {
            QVERIFY2(!log.contains(secret), qPrintable(log.text()));
            // The access token is the one exception: the saved session needs it to be restored, so
            // it is barred from the log but not from the store.
            if (secret != auth->currentSession()->accessToken)
                QVERIFY(!stored.contains(secret));
        }
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop the tasks and timers need
// without any display. The moc output is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestEmbeddedAuth)
#include "test_embedded_auth.moc"
