/*
 * Runs sign-up, sign-in, reset and staff links, token renewal and session restore against an
 * AccountStore. m_session is the session in use; setSession writes it together with its saved copy
 * and the renewal timer, and emitEvent then tells listeners. Session rows in the store carry
 * digests of the tokens, and the row of a session is found again by the digest of its refresh
 * token. Where checksPasswords() is true the store judges passwords itself; otherwise the stored
 * hash is read and checked here on a worker thread. The state can change at a co_await, so what is
 * needed afterwards is copied first.
 */
#include "backend/embedded_auth/embedded_auth.h"

#include "backend/backend_error.h"
#include "backend/embedded_auth/reset_link.h"
#include "backend/embedded_auth/session_json.h"
#include "backend/embedded_auth/session_store.h"
#include "backend/embedded_auth/sqlite_account_store.h"
#include "backend/owner_only_files.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileDevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <optional>

namespace sorvik::backend {

namespace {

constexpr qint64 kAccessTokenSeconds = 3600;
// The access token is renewed this long before it expires, looked at this often.
constexpr qint64 kRefreshMarginSecs = 60;
constexpr qint64 kRefreshLookSecs = 60;
// The mail text in resetMailText spells out "one hour" and does not follow this number, so the two
// have to be changed together.
constexpr qint64 kResetLinkSeconds = 3600;
constexpr int kMinPasswordLength = 6;

// Replies arrive on a later turn of the event loop, as they would over a network.
QCoro::Task<> nextTurn()
{
    // Even a sleep of zero suspends the coroutine, so the caller goes on before any work is done,
    // and its arguments passed by reference may be gone on resumption.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Argon2id takes a noticeable moment at the interactive level: keep it off the
// UI thread. A hash the machine cannot make (too little memory) is thrown
// here: the error is carried across, since QtConcurrent would hand it back
// as an unknown exception.
QCoro::Task<QByteArray> hashInBackground(QString password, auth_crypto::PasswordHashCost cost)
{
    // Holds either the hash or the error; failure is looked at before hash is used.
    struct Hashed
    {
        QByteArray hash;
        std::optional<BackendError> failure;
    };
    // Password and cost are captured by value, because the worker runs on another thread while
    // this coroutine is suspended.
    QFuture<Hashed> future = QtConcurrent::run([password, cost]() -> Hashed {
        try {
            return { auth_crypto::hashPassword(password, cost), std::nullopt };
        } catch (const BackendError &error) {
            return { {}, error };
        }
    });
    const Hashed hashed = co_await future;
    if (hashed.failure)
        throw *hashed.failure;
    co_return hashed.hash;
}

// Carries no error across as hashInBackground does: the constructor has already run ensureSodium,
// so the worker just answers true or false.
QCoro::Task<bool> verifyInBackground(QByteArray hash, QString password)
{
    QFuture<bool> future
        = QtConcurrent::run([hash, password] { return auth_crypto::verifyPassword(hash, password); });
    const bool ok = co_await future;
    co_return ok;
}

// signInWithPassword throws this for an unknown address and for a wrong password alike, so the
// reply does not tell which it was.
BackendError invalidCredentials()
{
    return BackendError(QStringLiteral("Invalid login credentials"), QStringLiteral("invalid_credentials"));
}

BackendError tooManyAttempts(int waitSeconds)
{
    return BackendError(
        QStringLiteral("Too many sign-in attempts. Try again in %1 seconds.").arg(waitSeconds),
        QStringLiteral("over_request_rate_limit"));
}

BackendError sessionMissing()
{
    return BackendError(QStringLiteral("Auth session missing!"), QStringLiteral("session_not_found"));
}

BackendError invalidLink()
{
    return BackendError(
        QStringLiteral("Email link is invalid or has expired"), QStringLiteral("otp_expired"));
}

BackendError weakPassword()
{
    return BackendError(QStringLiteral("Password should be at least %1 characters.").arg(kMinPasswordLength),
        QStringLiteral("weak_password"));
}

void requireValidEmail(const QString &trimmedEmail)
{
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!shape.match(trimmedEmail).hasMatch())
        throw BackendError(QStringLiteral("Unable to validate email address: invalid format"),
            QStringLiteral("validation_failed"));
}

// One minute, the pause refreshSession leaves before another try when the store could not be read.
constexpr int kRetryAfterFailedReadMs = 60 * 1000;

// The reason goes to the log only; the caller gets the same otp_expired error whatever was wrong.
// Because it never returns, the switch in recoverFromLink needs no break after its rejecting
// cases.
[[noreturn]] void rejectLink(const QString &why)
{
    qWarning().noquote() << QStringLiteral("Password reset link rejected: %1").arg(why);
    throw invalidLink();
}

// Used only for the wording of the staff mail. addStaffLink is given no expiry time, so changing
// this number does not change how long a link lasts.
constexpr int kStaffLinkDays = 7;

std::unique_ptr<AccountStore> openLocalAccounts(const QString &dataDir)
{
    // Comes before the store is built, because the store is given a path inside this folder.
    makeOwnerOnlyFolder(dataDir);
    return std::make_unique<SqliteAccountStore>(QDir(dataDir).filePath(QStringLiteral("sorvik.db")));
}

} // namespace

// A mail the outbox folder holds for its address.
struct MailText
{
    QString fileName; // before the time in the file's name
    QString subject;
    QString lead; // the line before the link
    QString close; // the line after it
    QString failure; // the error when it cannot be written
};

namespace {

MailText resetMailText()
{
    return { QStringLiteral("reset-password"), QStringLiteral("Reset Your Password"),
        QStringLiteral("Follow this link to reset the password for your user:"),
        QStringLiteral("The link works once and expires in one hour."),
        QStringLiteral("Error sending recovery email") };
}

MailText staffMailText()
{
    return { QStringLiteral("staff-link"), QStringLiteral("Your staff account"),
        QStringLiteral("Sign in to Sorvik ERP with this address, then open this link to use the company "
                       "that added you to its staff:"),
        QStringLiteral("The link works once and expires in %1 days.").arg(kStaffLinkDays),
        QStringLiteral("Error sending the staff link") };
}

} // namespace

// The options are copied, not moved, into the other constructor: openLocalAccounts reads
// options.dataDir in the same argument list, and the order in which arguments are evaluated is not
// fixed.
EmbeddedAuth::EmbeddedAuth(
    EmbeddedAuthOptions options, std::shared_ptr<SessionStore> sessionStore, QObject *parent)
    : EmbeddedAuth(options, std::move(sessionStore), openLocalAccounts(options.dataDir), parent)
{
}

EmbeddedAuth::EmbeddedAuth(EmbeddedAuthOptions options, std::shared_ptr<SessionStore> sessionStore,
    std::unique_ptr<AccountStore> accounts, QObject *parent)
    : AuthClient(parent)
    , m_options(std::move(options))
    , m_sessionStore(std::move(sessionStore))
    , m_store(std::move(accounts))
{
    // Makes construction fail when libsodium cannot start, instead of the first sign-in.
    auth_crypto::ensureSodium();
    // Needed for a caller that hands in its own store, where openLocalAccounts has not run: the
    // outbox folder still goes inside this one.
    makeOwnerOnlyFolder(m_options.dataDir);
    m_refreshTimer.setSingleShot(true);
    // Looked at by the wall clock at least once a minute: a machine that
    // slept past the renewal renews on waking, not an hour of timer later,
    // before a server refuses the expired token.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        // A timeout does not mean that renewal is due. With 90 seconds left the timer is only
        // armed again, for 30; with 60 or fewer left the token is renewed.
        if (m_session && now().secsTo(m_session->expiresAt) > kRefreshMarginSecs) {
            scheduleRefresh();
            return;
        }
        // Nothing awaits this task, which is why refreshQuietly logs a BackendError itself.
        refreshQuietly();
    });
}

void EmbeddedAuth::scheduleRefresh()
{
    if (!m_session) {
        m_refreshTimer.stop();
        return;
    }
    // With 3600 seconds left, renewal is due in 3540, so the cap of 60 applies. With 90 left the
    // timer gets 30 seconds, and for an expired token 0, which fires on the next turn of the event
    // loop. The cap also keeps the milliseconds well within an int.
    const qint64 secs = std::max<qint64>(0, now().secsTo(m_session->expiresAt) - kRefreshMarginSecs);
    m_refreshTimer.start(static_cast<int>(std::min<qint64>(secs, kRefreshLookSecs) * 1000));
}

QCoro::Task<> EmbeddedAuth::refreshQuietly()
{
    try {
        // When the renewal fails, refreshSession has already dropped the session or set the timer
        // for another try before it throws, so logging is all that is left to do here.
        auto task = refreshSession();
        co_await task;
    } catch (const BackendError &e) {
        qWarning().noquote() << QStringLiteral("Error refreshing the session: ") + e.toString();
    }
}

EmbeddedAuth::~EmbeddedAuth() = default;

QDateTime EmbeddedAuth::now() const
{
    // A clock handed in is turned into UTC too, so stored times and the time in mail file names do
    // not depend on its zone.
    return m_options.clock ? m_options.clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QString EmbeddedAuth::outboxDir() const
{
    return QDir(m_options.dataDir).filePath(QStringLiteral("outbox"));
}

bool EmbeddedAuth::resetLinksKeptByServer() const
{
    return m_store->keepsResetLinks();
}

std::optional<AuthSession> EmbeddedAuth::currentSession() const
{
    return m_session;
}

std::optional<AuthUser> EmbeddedAuth::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

std::optional<AuthEvent> EmbeddedAuth::lastEvent() const
{
    return m_lastEvent;
}

// The id is compared because the session may have been replaced or ended during the caller's
// awaits, and another account's session must not take on this user. The event is sent in either
// case.
void EmbeddedAuth::announceUpdated(const AuthUser &user)
{
    if (m_session && m_session->user.id == user.id) {
        AuthSession session = *m_session;
        session.user = user;
        setSession(session);
    }
    emitEvent(AuthEvent::UserUpdated);
}

void EmbeddedAuth::emitEvent(AuthEvent event)
{
    // Recorded before the signal, so a slot that asks lastEvent() gets the event it is being told
    // about.
    m_lastEvent = event;
    Q_EMIT authStateChanged(event);
}

// Keeps three things in step: the session in memory, the saved copy and the timer. Callers run it
// before emitEvent, so that listeners already find the new state.
void EmbeddedAuth::setSession(std::optional<AuthSession> session)
{
    m_session = std::move(session);
    // The saved copy must hold the tokens themselves, not digests: restoreSession needs the
    // refresh token to find the row again.
    if (m_session)
        m_sessionStore->set(m_options.sessionKey, sessionToJson(*m_session));
    else
        m_sessionStore->remove(m_options.sessionKey);
    scheduleRefresh();
}

// Removes the store's row of the session in use and leaves m_session alone; the caller replaces
// that with setSession afterwards. With no session, or a row that is already gone, it does
// nothing. A store error reaches the caller.
QCoro::Task<void> EmbeddedAuth::endCurrentSessionRow()
{
    if (!m_session)
        co_return;
    // Taken before the first await, as m_session may be another session once the coroutine
    // resumes.
    const QString digest = auth_crypto::tokenDigest(m_session->refreshToken);
    const auto row = co_await m_store->sessionByRefreshHash(digest);
    if (row)
        co_await m_store->deleteSession(row->id);
}

// Makes the two halves of a session from the same tokens: the returned half keeps them as they are
// for this client, while row gets only digests. Nothing is stored here; the caller hands row to
// the store and, once that worked, the session to setSession.
AuthSession EmbeddedAuth::newSession(AuthUser user, bool recovery, StoredSession &row) const
{
    AuthSession session;
    session.accessToken = auth_crypto::randomToken();
    session.refreshToken = auth_crypto::randomToken();
    session.expiresAt = now().addSecs(kAccessTokenSeconds);
    session.user = user;
    session.recovery = recovery;

    // Clears whatever the caller's row held. The user id set below is empty when the account is
    // not known yet, as in recoverFromLink and the store-checked sign-in.
    row = StoredSession {};
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.userId = user.id;
    row.accessTokenHash = auth_crypto::tokenDigest(session.accessToken);
    row.serverTokenDigest = auth_crypto::serverTokenDigest(session.accessToken);
    row.accessExpiresAt = session.expiresAt;
    row.refreshTokenHash = auth_crypto::tokenDigest(session.refreshToken);
    return session;
}

// Used where passwords are checked on this machine. The row is inserted before the session is
// returned, so a failed insert throws while the caller's current session is still in place.
QCoro::Task<AuthSession> EmbeddedAuth::startSession(AuthUser user, bool recovery)
{
    StoredSession row;
    const AuthSession session = newSession(user, recovery, row);
    const QDateTime at = now();
    co_await m_store->insertSession(row, at);
    co_return session;
}

// Gives the account when the password passes and nothing when it is refused; it throws while the
// store has sign-in locked. A session row is passed on so that the store can start it with the
// same check, and an empty one asks for the check alone.
QCoro::Task<std::optional<AuthUser>> EmbeddedAuth::checkOnStore(
    QString email, QString password, std::optional<StoredSession> session)
{
    // Twice at most: a legacy hash another machine moved over meanwhile is
    // checked again the store's way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDateTime at = now();
        const PasswordCheck check = co_await m_store->checkPassword(email, password, session, at);
        switch (check.outcome) {
        case PasswordCheck::Outcome::Passed:
            co_return AuthUser { check.user.id, check.user.email };
        case PasswordCheck::Outcome::Refused:
            co_return std::nullopt;
        case PasswordCheck::Outcome::Locked:
            throw tooManyAttempts(check.waitSeconds);
        case PasswordCheck::Outcome::Legacy:
            // Leaves the switch, not the loop: the old hash is checked below on this machine.
            break;
        }
        const QByteArray legacyHash = check.user.passwordHash;
        const bool ok = co_await verifyInBackground(legacyHash, password);
        if (!ok)
            co_return std::nullopt;
        const QDateTime movedAt = now();
        // The hash just verified goes along with the password. An empty answer means it was not
        // moved, and the loop asks the store once more.
        const auto moved
            = co_await m_store->moveLegacyPassword(email, legacyHash, password, session, movedAt);
        if (moved)
            co_return AuthUser { moved->id, moved->email };
    }
    // Reached when both passes met a legacy hash that could not be moved; it then counts as a
    // refused password.
    co_return std::nullopt;
}

// A row that already names its address saves the second read. The account built from it has no
// password hash, so it cannot be used for verifyInBackground; only one read by userById can bring
// a hash along.
QCoro::Task<std::optional<StoredUser>> EmbeddedAuth::accountOf(StoredSession row)
{
    if (!row.userEmail.isEmpty())
        co_return StoredUser { row.userId, row.userEmail, {} };
    co_return co_await m_store->userById(row.userId);
}

// Finds the store's row and account for the session in use and throws if either is gone. Digest
// and user id are copied before the await, and the row must match both.
QCoro::Task<std::pair<StoredSession, StoredUser>> EmbeddedAuth::currentAccount()
{
    if (!m_session)
        throw sessionMissing();
    const QString digest = auth_crypto::tokenDigest(m_session->refreshToken);
    const QString userId = m_session->user.id;
    const auto row = co_await m_store->sessionByRefreshHash(digest);
    if (!row || row->userId != userId)
        throw sessionMissing();
    const auto user = co_await accountOf(*row);
    if (!user)
        throw userNotFound();
    co_return std::pair<StoredSession, StoredUser> { *row, *user };
}

// Puts new tokens into the existing row, whose id stays the same, instead of starting another. The
// caller has to pass the result to setSession, because the old refresh token no longer matches the
// row afterwards.
QCoro::Task<AuthSession> EmbeddedAuth::rotate(QString refreshToken, bool recovery)
{
    const QString digest = auth_crypto::tokenDigest(refreshToken);
    auto row = co_await m_store->sessionByRefreshHash(digest);
    if (!row)
        throw refreshTokenNotFound();
    const auto user = co_await accountOf(*row);
    if (!user)
        throw userNotFound();

    AuthSession session;
    session.accessToken = auth_crypto::randomToken();
    session.refreshToken = auth_crypto::randomToken();
    session.expiresAt = now().addSecs(kAccessTokenSeconds);
    session.user = AuthUser { user->id, user->email };
    // refreshSession passes on the current flag, so a renewal in the middle of a password recovery
    // remains a recovery session; restoreSession passes false.
    session.recovery = recovery;

    row->accessTokenHash = auth_crypto::tokenDigest(session.accessToken);
    row->serverTokenDigest = auth_crypto::serverTokenDigest(session.accessToken);
    row->accessExpiresAt = session.expiresAt;
    row->refreshTokenHash = auth_crypto::tokenDigest(session.refreshToken);
    // The new tokens are handed out only after the store has taken them. If this throws, the
    // caller still holds the old pair.
    co_await m_store->rotateSession(*row);
    co_return session;
}

QCoro::Task<std::optional<AuthSession>> EmbeddedAuth::signUp(const QString &email, const QString &password)
{
    // Copied before the first await, since the references may not outlive the calling statement.
    // The address is trimmed but the password is not: blanks can be part of it.
    const QString address = email.trimmed();
    const QString secret = password;
    co_await nextTurn();

    requireValidEmail(address);
    // Asked before the length, because an empty password is also too short and would otherwise be
    // reported as weak.
    if (secret.isEmpty())
        throw BackendError(
            QStringLiteral("Signup requires a valid password"), QStringLiteral("validation_failed"));
    if (secret.size() < kMinPasswordLength)
        throw weakPassword();
    const auto alreadyRegistered = [] {
        return BackendError(QStringLiteral("User already registered"), QStringLiteral("user_already_exists"));
    };
    if (m_store->checksPasswords()) {
        // The store refuses a taken address itself and lists no accounts.
        const StoredUser user { QUuid::createUuid().toString(QUuid::WithoutBraces), address, {} };
        StoredSession row;
        // The user id is made on this side, so session and row can name the account before it
        // exists, and one store call can take both.
        const AuthSession session = newSession(AuthUser { user.id, user.email }, false, row);
        const QDateTime at = now();
        const bool inserted = co_await m_store->insertUserWithPassword(user, secret, row, at);
        if (!inserted)
            throw alreadyRegistered();
        // Comes after the insert, so a refused sign-up leaves the current session and its row as
        // they were.
        co_await endCurrentSessionRow();
        setSession(session);
        emitEvent(AuthEvent::SignedIn);
        co_return session;
    }

    // An early answer that spares the slow hash. insertUser still has the last word, since the
    // address can be taken while the hash is being made.
    const auto existing = co_await m_store->userByEmail(address);
    if (existing)
        throw alreadyRegistered();
    const QByteArray hash = co_await hashInBackground(secret, m_options.hashCost);

    const StoredUser user { QUuid::createUuid().toString(QUuid::WithoutBraces), address, hash };
    const QDateTime at = now();
    const bool inserted = co_await m_store->insertUser(user, at);
    if (!inserted)
        throw alreadyRegistered();

    // The old row goes once the account exists and before the new session starts; m_session still
    // names the old session at this point, which is how its row is found.
    co_await endCurrentSessionRow();
    const AuthUser signedUp { user.id, user.email };
    const AuthSession session = co_await startSession(signedUp, false);
    setSession(session);
    emitEvent(AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<AuthSession> EmbeddedAuth::signInWithPassword(const QString &email, const QString &password)
{
    const QString address = email.trimmed();
    const QString secret = password;
    co_await nextTurn();

    if (m_store->checksPasswords()) {
        // The store's check starts the new session's row itself.
        StoredSession row;
        // The account is not known before the check, so the session begins with an empty user,
        // filled in when the store has named it.
        AuthSession session = newSession(AuthUser {}, false, row);
        const auto user = co_await checkOnStore(address, secret, row);
        if (!user)
            throw invalidCredentials();
        co_await endCurrentSessionRow();
        session.user = *user;
        setSession(session);
        emitEvent(AuthEvent::SignedIn);
        co_return session;
    }

    // Plain locals around each co_await: g++ 12 mishandles temporaries in
    // more complex co_await expressions.
    const auto user = co_await m_store->userByEmail(address);
    QByteArray storedHash;
    if (user) {
        storedHash = user->passwordHash;
    } else {
        // An unknown address costs as much as a wrong password, so the time
        // taken does not tell whether an account exists.
        if (m_dummyHash.isEmpty()) {
            // The filler is random and not kept, and its hash uses the same cost as real ones. The
            // hash stays in m_dummyHash, so it is made once; even a match would not sign anyone
            // in, as a missing user is refused below.
            const QString filler = auth_crypto::randomToken();
            const QByteArray dummy = co_await hashInBackground(filler, m_options.hashCost);
            m_dummyHash = dummy;
        }
        storedHash = m_dummyHash;
    }
    const bool ok = co_await verifyInBackground(storedHash, secret);
    if (!user || !ok)
        throw invalidCredentials();

    // The password has just been shown to match, so a hash made at another cost can be replaced
    // without asking the user for anything.
    if (auth_crypto::needsRehash(user->passwordHash, m_options.hashCost)) {
        const QByteArray rehashed = co_await hashInBackground(secret, m_options.hashCost);
        const QDateTime at = now();
        co_await m_store->updatePasswordHash(user->id, rehashed, at);
    }

    co_await endCurrentSessionRow();
    const AuthUser signedIn { user->id, user->email };
    const AuthSession session = co_await startSession(signedIn, false);
    setSession(session);
    emitEvent(AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<void> EmbeddedAuth::resetPasswordForEmail(const QString &email, const QString &redirectTo)
{
    const QString address = email.trimmed();
    QString redirect = redirectTo.trimmed();
    co_await nextTurn();

    requireValidEmail(address);
    // Like the hosted service's allow-list: any other redirect falls back to
    // the program's own.
    if (redirect.compare(QLatin1String(kResetPasswordRedirect), Qt::CaseInsensitive) != 0)
        redirect = QString::fromLatin1(kResetPasswordRedirect);

    // The shop's server makes the link and keeps it for its administrator:
    // nothing of it reaches this machine.
    if (m_store->keepsResetLinks()) {
        co_await m_store->askForResetLink(address);
        qInfo().noquote() << QStringLiteral("Password reset link asked for; the server keeps it for its "
                                            "administrator to hand over");
        co_return;
    }
    // An unknown address is not an error and leaves no trace, so the answer
    // does not reveal which addresses have accounts.
    const QString token = auth_crypto::randomToken();
    const QString digest = auth_crypto::tokenDigest(token);
    const QDateTime at = now();
    const QDateTime expiresAt = at.addSecs(kResetLinkSeconds);
    // Looks up the address and records the link in one call. The store gets the digest, while the
    // token itself goes into the mail. The mail uses the address the store answers with, not the
    // one typed.
    const auto user = co_await m_store->addResetLink(digest, address, expiresAt, at);
    if (!user)
        co_return;
    const QString path
        = writeMail(user->email, resetMailText(), buildResetLink(redirect, ResetLink { token, user->email }));
    qInfo().noquote()
        << QStringLiteral("Password reset e-mail written to %1").arg(QDir::toNativeSeparators(path));
}

// Writes one mail as a text file in the outbox and returns its path; nothing is sent. The link in
// it is the one place where the token is written out, so callers store its digest first.
QString EmbeddedAuth::writeMail(const QString &email, const MailText &text, const QUrl &link)
{
    QDir outbox(outboxDir());
    if (!outbox.exists()) {
        makeOwnerOnlyFolder(outbox.path());
    }
    // Eight hex digits of a fresh UUID keep two mails of the same kind and millisecond from
    // sharing a name.
    const QString name = QStringLiteral("%1-%2-%3.txt")
                             .arg(text.fileName, now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")),
                                 QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QString path = outbox.filePath(name);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw BackendError(text.failure, QStringLiteral("unexpected_failure"), file.errorString());
    // The link is a key to the account until it is used or expires.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // All five values go into one arg() call, which fills the markers in a single pass. With
    // chained calls, an encoded sign such as %40 in the link could be taken for a marker.
    const QString body
        = QStringLiteral("To: %1\nSubject: %2\n\n%3\n%4\n\n%5\n")
              .arg(email, text.subject, text.lead, link.toString(QUrl::FullyEncoded), text.close);
    // The result is not looked at here because QSaveFile remembers a failed write and commit()
    // then returns false. Until the commit no file appears under the final name.
    file.write(body.toUtf8());
    if (!file.commit())
        throw BackendError(text.failure, QStringLiteral("unexpected_failure"), file.errorString());
    return path;
}

QCoro::Task<AuthSession> EmbeddedAuth::recoverFromLink(const QUrl &link)
{
    const QUrl url = link;
    co_await nextTurn();

    const auto parsed = parseResetLink(url);
    if (!parsed)
        rejectLink(QStringLiteral("it is not a complete reset link"));
    StoredSession row;
    // Marked as a recovery session from the start; its user stays empty until the store has said
    // whose link it was.
    AuthSession session = newSession(AuthUser {}, true, row);
    const QDateTime at = now();
    // Hands over the link and the new session's row together, so a link that passes needs no
    // second call to start the session. Here the store takes the token itself, not a digest made
    // on this side.
    const ResetLinkUse use = co_await m_store->useResetLink(parsed->token, parsed->email, row, at);
    switch (use.outcome) {
    case ResetLinkUse::Outcome::Passed:
        break;
    case ResetLinkUse::Outcome::Unknown:
        rejectLink(QStringLiteral("it is unknown"));
    case ResetLinkUse::Outcome::Used:
        rejectLink(QStringLiteral("it has already been used"));
    case ResetLinkUse::Outcome::Expired:
        rejectLink(QStringLiteral("it has expired"));
    case ResetLinkUse::Outcome::OtherAccount:
        rejectLink(QStringLiteral("it does not belong to the account it names"));
    }

    // Only a link that passed gets this far, so a rejected one leaves the current session
    // untouched.
    co_await endCurrentSessionRow();
    session.user = AuthUser { use.user.id, use.user.email };
    setSession(session);
    qInfo().noquote() << QStringLiteral("Password recovery session started");
    // Sent in place of SignedIn, so listeners can tell a recovery from an ordinary sign-in.
    emitEvent(AuthEvent::PasswordRecovery);
    co_return session;
}

// Answers false, without an error, when nobody is signed in or the store names no address for the
// staff member. A mail that cannot be written does throw, although the link has been stored by
// then.
QCoro::Task<bool> EmbeddedAuth::sendStaffLink(QString companyId, QString staffId)
{
    co_await nextTurn();
    if (!m_session)
        co_return false;
    const QString token = auth_crypto::randomToken();
    const QString digest = auth_crypto::tokenDigest(token);
    // Tells the store which session is asking; the company and staff ids alone do not say so.
    const QString accessToken = m_session->accessToken;
    const auto address = co_await m_store->addStaffLink(accessToken, companyId, staffId, digest);
    if (!address)
        co_return false;
    // Has the same form as a reset link but a different address, and parseStaffLink reads it back
    // in useStaffLink.
    const QString path = writeMail(*address, staffMailText(),
        buildResetLink(QString::fromLatin1(kStaffLinkAddress), ResetLink { token, *address }));
    qInfo().noquote() << QStringLiteral("Staff link written to %1").arg(QDir::toNativeSeparators(path));
    co_return true;
}

QCoro::Task<QString> EmbeddedAuth::useStaffLink(QUrl link)
{
    const QUrl url = link;
    co_await nextTurn();
    const auto parsed = parseStaffLink(url);
    if (!parsed)
        throw BackendError(
            QStringLiteral("This is not a complete staff link."), QStringLiteral("otp_expired"));
    // Shared by the two cases that the user settles in the same way: no session here, or a session
    // the store does not accept for this link.
    const auto signInFirst = [&parsed] {
        return BackendError(
            QStringLiteral("This link is for %1: sign in with that address, then open the link again.")
                .arg(parsed->email.trimmed()),
            QStringLiteral("other_account"));
    };
    if (!m_session)
        throw signInFirst();
    const QString accessToken = m_session->accessToken;
    // The access token says who is asking and the digest which link is meant, so the store can
    // compare the two accounts.
    const StaffLinkUse use
        = co_await m_store->useStaffLink(accessToken, auth_crypto::tokenDigest(parsed->token));
    switch (use.outcome) {
    case StaffLinkUse::Outcome::Passed:
        break;
    // Three outcomes share one message, since the remedy is the same: a new link from the owner.
    case StaffLinkUse::Outcome::Unknown:
    case StaffLinkUse::Outcome::Used:
    case StaffLinkUse::Outcome::Expired:
        throw BackendError(QStringLiteral("This staff link has expired or was already used. Ask the owner to "
                                          "save the staff member again for a new one."),
            QStringLiteral("otp_expired"));
    case StaffLinkUse::Outcome::OtherAccount:
    case StaffLinkUse::Outcome::NoSession:
        throw signInFirst();
    }
    qInfo().noquote() << QStringLiteral("Staff link used: the account now uses its company");
    co_return use.companyId;
}

// Changes the address, the password or both; an absent argument leaves its part alone. New values
// are checked for form before the first write. Password changes also cancel open reset links and
// end the account's other sessions, while the current one goes on.
QCoro::Task<AuthUser> EmbeddedAuth::updateUser(
    const std::optional<QString> &email, const std::optional<QString> &password)
{
    const std::optional<QString> newEmail = email ? std::optional<QString>(email->trimmed()) : std::nullopt;
    const std::optional<QString> newPassword = password;
    co_await nextTurn();

    // An address changes only with the password (changeEmail) where the
    // store checks passwords: it is what lets a staff member in.
    if (newEmail && m_store->checksPasswords())
        throw BackendError(QStringLiteral("Changing the sign-in address needs the current password."),
            QStringLiteral("reauthentication_needed"));
    const auto account = co_await currentAccount();
    // These refer into account, which lives in the coroutine's frame and so outlasts the awaits
    // below.
    const StoredSession &currentRow = account.first;
    const StoredUser &user = account.second;

    if (newEmail)
        requireValidEmail(*newEmail);
    QByteArray newHash;
    if (newPassword) {
        if (newPassword->size() < kMinPasswordLength)
            throw weakPassword();
    }
    if (newPassword && !m_store->checksPasswords()) {
        const QByteArray currentHash = user.passwordHash;
        const QString candidate = *newPassword;
        // Has to go through verification: hashing the candidate again would give a different
        // string even for the same password, because of the new salt.
        const bool unchanged = co_await verifyInBackground(currentHash, candidate);
        if (unchanged)
            throw BackendError(QStringLiteral("New password should be different from the old password."),
                QStringLiteral("same_password"));
        const QByteArray hashed = co_await hashInBackground(candidate, m_options.hashCost);
        newHash = hashed;
    }

    if (newPassword && m_store->checksPasswords()) {
        // The store hashes it, and tells a password that is the current one.
        const QString accessToken = m_session ? m_session->accessToken : QString();
        const QDateTime at = now();
        const bool changed = co_await m_store->setPassword(accessToken, *newPassword, at);
        if (!changed)
            throw BackendError(QStringLiteral("New password should be different from the old password."),
                QStringLiteral("same_password"));
    }

    // Written before the password hash, so that a taken address stops the call while the old
    // password still stands.
    if (newEmail) {
        const QDateTime at = now();
        const bool changed = co_await m_store->updateEmail(user.id, *newEmail, at);
        if (!changed)
            throw BackendError(QStringLiteral("A user with this email address has already been registered"),
                QStringLiteral("email_exists"));
    }
    if (newPassword) {
        const QDateTime at = now();
        if (!m_store->checksPasswords())
            co_await m_store->updatePasswordHash(user.id, newHash, at);
        // Reset links asked for earlier would otherwise still open the account after its password
        // has changed.
        co_await m_store->invalidateResetTokensOf(user.id, at);
        // Whoever held the old password may hold a session too.
        co_await m_store->deleteSessionsOfUserExcept(user.id, currentRow.id);
    }

    // With no new address the account read at the start will do. After an address change it is
    // read again, so the result shows what the store now holds.
    std::optional<StoredUser> updated = user;
    if (newEmail)
        updated = co_await m_store->userById(user.id);
    if (!updated)
        throw userNotFound();
    const AuthUser result { updated->id, updated->email };
    announceUpdated(result);
    co_return result;
}

QCoro::Task<void> EmbeddedAuth::signOut()
{
    co_await nextTurn();
    try {
        co_await endCurrentSessionRow();
    } catch (const BackendError &e) {
        // Forgetting the session locally matters more than the server row.
        qWarning().noquote() << QStringLiteral("Error ending the session: ") + e.toString();
    }
    // Runs whether or not the row could be deleted: it removes the saved copy and stops the
    // renewal timer.
    setSession(std::nullopt);
    emitEvent(AuthEvent::SignedOut);
}

// Decides what becomes of the session saved by an earlier run. It is taken up as it is, renewed,
// dropped, or kept for the next start, and InitialSession follows in each of these cases, also
// when nothing was saved.
QCoro::Task<void> EmbeddedAuth::restoreSession()
{
    co_await nextTurn();
    const auto stored = m_sessionStore->get(m_options.sessionKey);
    if (stored) {
        const auto saved = sessionFromJson(*stored);
        try {
            // Thrown inside the try, so a damaged entry takes the same way out as an ended
            // session.
            if (!saved)
                throw BackendError(QStringLiteral("the stored session is damaged"));
            const QString digest = auth_crypto::tokenDigest(saved->refreshToken);
            const auto row = co_await m_store->sessionByRefreshHash(digest);
            if (!row)
                throw BackendError(QStringLiteral("the stored session has ended"));
            const auto user = co_await accountOf(*row);
            if (!user)
                throw BackendError(QStringLiteral("the account no longer exists"));
            // Both conditions count: the row must still hold this access token, and its time must
            // not be over. A token issued 3601 seconds ago fails the second one and is renewed
            // through the refresh token.
            const bool accessStillValid = row->accessTokenHash == auth_crypto::tokenDigest(saved->accessToken)
                && row->accessExpiresAt > now();
            if (accessStillValid) {
                AuthSession session = *saved;
                // The account comes from the store, as its address may have changed since the
                // session was saved.
                session.user = AuthUser { user->id, user->email };
                setSession(session);
            } else {
                const AuthSession rotated = co_await rotate(saved->refreshToken, false);
                setSession(rotated);
            }
        } catch (const BackendError &e) {
            if (m_store->isStoreFailure(e)) {
                // The accounts could not be read: that says nothing about the
                // session, so it stays saved for the next start.
                qWarning().noquote() << QStringLiteral(
                                            "Could not read the accounts, the saved session is kept: ")
                        + e.message();
                // Reset directly, because setSession with nothing would also remove the saved copy
                // that is to be kept. scheduleRefresh then finds no session and stops the timer.
                m_session.reset();
                scheduleRefresh();
                emitEvent(AuthEvent::InitialSession);
                co_return;
            }
            qWarning().noquote() << QStringLiteral("Could not restore the saved session: ") + e.message();
            setSession(std::nullopt);
        }
    } else {
        setSession(std::nullopt);
    }
    emitEvent(AuthEvent::InitialSession);
}

// Renews the tokens of the session in use and returns the new session. The timer reaches it
// through refreshQuietly.
QCoro::Task<AuthSession> EmbeddedAuth::refreshSession()
{
    co_await nextTurn();
    if (!m_session)
        throw sessionMissing();
    try {
        const QString refreshToken = m_session->refreshToken;
        // The token and the recovery flag are read before rotate suspends, so a change of
        // m_session meanwhile does not affect what is renewed.
        const AuthSession session = co_await rotate(refreshToken, m_session->recovery);
        setSession(session);
        emitEvent(AuthEvent::TokenRefreshed);
        co_return session;
    } catch (const BackendError &e) {
        // Only a session the store no longer knows ends here; a failed read
        // keeps it for a later attempt.
        if (!m_store->isStoreFailure(e)) {
            setSession(std::nullopt);
            emitEvent(AuthEvent::SignedOut);
        } else {
            // scheduleRefresh will not do here: with the renewal margin already reached it would
            // choose 0 seconds and try again at once, over and over while the store cannot be
            // read.
            m_refreshTimer.start(kRetryAfterFailedReadMs);
        }
        // Passed on once session and timer are settled, so a caller that catches it finds the
        // final state.
        throw;
    }
}

// The password is checked against the stored hash, so the session in use
// stays the same one; the address rules are updateUser's. A store that
// checks passwords changes the address in the same check, and nothing else
// changes it there.
QCoro::Task<AuthUser> EmbeddedAuth::changeEmail(QString newEmail, QString currentPassword)
{
    co_await nextTurn();
    const auto account = co_await currentAccount();
    const StoredUser user = account.second;
    // Answers false for a wrong password, but throws when the store has locked sign-in.
    const bool ok = co_await passwordMatches(user, currentPassword);
    if (!ok)
        throw BackendError(
            QStringLiteral("Current password is incorrect"), QStringLiteral("invalid_credentials"));
    if (!m_store->checksPasswords()) {
        // updateUser takes its arguments by reference, so they are named locals that last until
        // its task is done.
        const std::optional<QString> email = newEmail;
        const std::optional<QString> noPassword;
        QCoro::Task<AuthUser> updating = updateUser(email, noPassword);
        const AuthUser updated = co_await updating;
        co_return updated;
    }
    const QString address = newEmail.trimmed();
    // Checked here because this branch does not go through updateUser, which does it for the other
    // kind of store.
    requireValidEmail(address);
    const QString accessToken = m_session ? m_session->accessToken : QString();
    const QDateTime at = now();
    // The password is sent once more with the new address, as the store makes its own check part
    // of the change. That is why a wrong password or a lock can still come back here after
    // passwordMatches agreed.
    const AddressChange change
        = co_await m_store->changeEmailWithPassword(accessToken, currentPassword, address, at);
    switch (change.outcome) {
    case AddressChange::Outcome::Changed:
        break;
    case AddressChange::Outcome::Taken:
        throw BackendError(QStringLiteral("A user with this email address has already been registered"),
            QStringLiteral("email_exists"));
    case AddressChange::Outcome::WrongPassword:
        throw BackendError(
            QStringLiteral("Current password is incorrect"), QStringLiteral("invalid_credentials"));
    case AddressChange::Outcome::Locked:
        throw tooManyAttempts(change.waitSeconds);
    case AddressChange::Outcome::NoSession:
        throw sessionMissing();
    }
    // The account id stays the same, so the result is put together from it and the trimmed new
    // address without another read.
    const AuthUser result { user.id, address };
    announceUpdated(result);
    co_return result;
}

// Returns normally when the password is right and throws otherwise. It starts no session and sends
// no event.
QCoro::Task<void> EmbeddedAuth::confirmPassword(QString password)
{
    co_await nextTurn();
    if (!m_session)
        throw sessionMissing();
    std::optional<StoredUser> user;
    if (m_store->checksPasswords()) {
        // Read with the session: that store lists no accounts.
        const auto account = co_await currentAccount();
        user = account.second;
    } else {
        // Read by id from the store, because the hash is needed for the check and the session in
        // memory does not carry it.
        const QString userId = m_session->user.id;
        user = co_await m_store->userById(userId);
    }
    if (!user)
        throw userNotFound();
    const bool ok = co_await passwordMatches(*user, password);
    if (!ok)
        throw invalidCredentials();
}

// Checks a password for an account already known. Where this machine does the check, the user
// passed in must carry its stored hash; otherwise its address and id are enough.
QCoro::Task<bool> EmbeddedAuth::passwordMatches(StoredUser user, QString password)
{
    if (m_store->checksPasswords()) {
        // Left empty on purpose: with no row to start, checkOnStore checks the password and opens
        // no session.
        const std::optional<StoredSession> checkOnly;
        const auto checked = co_await checkOnStore(user.email, password, checkOnly);
        // The store checks by address, so the id is compared as well: the address could by now
        // belong to another account.
        co_return checked && checked->id == user.id;
    }
    const bool ok = co_await verifyInBackground(user.passwordHash, password);
    co_return ok;
}

} // namespace sorvik::backend
