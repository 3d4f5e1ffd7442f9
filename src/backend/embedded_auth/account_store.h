#pragma once

#include "backend/backend_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace sorvik::backend {

struct StoredUser
{
    QString id;
    QString email;
    QByteArray passwordHash;
};

struct StoredSession
{
    QString id;
    QString userId;
    QString accessTokenHash;
    QDateTime accessExpiresAt;
    QString refreshTokenHash;
    // The access token's SHA-256 (auth_crypto::serverTokenDigest): what the
    // shared server matches a connection's token with; the embedded store
    // needs none.
    QString serverTokenDigest = {};
    // The account's address as the store read it with the session (the
    // shared server, whose machines read no account table); empty when the
    // store leaves it to userById().
    QString userEmail = {};
};

struct StoredResetToken
{
    QString userId;
    QDateTime expiresAt;
    bool used = false;
};

// What a store that checks passwords itself answered (the shared server).
struct PasswordCheck
{
    enum class Outcome { Passed, Refused, Locked, Legacy };
    Outcome outcome = Outcome::Refused;
    // Passed and Legacy: the account; for Legacy with the hash an older
    // program made, which only the program can check.
    StoredUser user = {};
    // Locked: how long entry stays locked.
    int waitSeconds = 0;
};

// What using a reset link came to: Passed starts the recovery session.
struct ResetLinkUse
{
    enum class Outcome { Passed, Unknown, Used, Expired, OtherAccount };
    Outcome outcome = Outcome::Unknown;
    StoredUser user = {}; // Passed: the account, without its hash
};

// What a change of address checked on the store came to.
struct AddressChange
{
    enum class Outcome { Changed, Taken, WrongPassword, Locked, NoSession };
    Outcome outcome = Outcome::NoSession;
    int waitSeconds = 0; // Locked
};

// What opening a staff entry's link came to: Passed binds the session's
// account to the entry of `companyId`.
struct StaffLinkUse
{
    enum class Outcome { Passed, Unknown, Used, Expired, OtherAccount, NoSession };
    Outcome outcome = Outcome::Unknown;
    QString companyId = {};
};

// Where the accounts, their sessions and their reset links are kept: the
// installation's own database file, or the shop's server. Tokens are stored
// only as digests. Every call may wait on a network, so each is a task;
// failures throw BackendError.
class AccountStore
{
public:
    virtual ~AccountStore() = default;

    // Looks the address up trimmed and case-insensitively.
    virtual QCoro::Task<std::optional<StoredUser>> userByEmail(QString email) = 0;
    virtual QCoro::Task<std::optional<StoredUser>> userById(QString id) = 0;
    // False when the address is already taken.
    virtual QCoro::Task<bool> insertUser(StoredUser user, QDateTime now) = 0;
    virtual QCoro::Task<void> updatePasswordHash(QString userId, QByteArray hash, QDateTime now) = 0;
    // False when another account already uses the address.
    virtual QCoro::Task<bool> updateEmail(QString userId, QString email, QDateTime now) = 0;

    virtual QCoro::Task<void> insertSession(StoredSession session, QDateTime now) = 0;
    virtual QCoro::Task<std::optional<StoredSession>> sessionByRefreshHash(QString refreshHash) = 0;
    virtual QCoro::Task<void> rotateSession(StoredSession session) = 0;
    virtual QCoro::Task<void> deleteSession(QString sessionId) = 0;
    // Ends every session of the account but one (after a password change).
    virtual QCoro::Task<void> deleteSessionsOfUserExcept(QString userId, QString keptSessionId) = 0;

    virtual QCoro::Task<void> insertResetToken(
        QString tokenHash, QString userId, QDateTime expiresAt, QDateTime now)
        = 0;
    virtual QCoro::Task<std::optional<StoredResetToken>> resetToken(QString tokenHash) = 0;
    // Marks an unused token used; false when it was used already.
    virtual QCoro::Task<bool> consumeResetToken(QString tokenHash, QDateTime now) = 0;
    // Ends every unused link of the account (after its password changed).
    virtual QCoro::Task<void> invalidateResetTokensOf(QString userId, QDateTime now) = 0;
    // Uses the link of `token` once, within its expiry, for the account of
    // `email` alone, and then starts `session` for that account. The store
    // finds the link by the digest it keeps; this default reads, marks and
    // inserts through the calls above (auth_crypto::tokenDigest).
    virtual QCoro::Task<ResetLinkUse> useResetLink(
        QString token, QString email, StoredSession session, QDateTime now);
    // Keeps a reset link for the account of `email` and gives that account
    // (its address as stored, for the mail); nullopt for an unknown
    // address. This default looks the account up and stores the token.
    virtual QCoro::Task<std::optional<StoredUser>> addResetLink(
        QString tokenHash, QString email, QDateTime expiresAt, QDateTime now);
    // True when the store makes reset links itself and keeps them for
    // whoever administers it (the shop's server), never for the machine
    // that asks: then askForResetLink() replaces addResetLink().
    virtual bool keepsResetLinks() const { return false; }
    // Asks for a link for the account of `email`; the answer is the same
    // whether or not the address has an account.
    virtual QCoro::Task<void> askForResetLink(QString email);

    // Staff entries bound to accounts (the shared server): the owner's
    // session keeps a one-time link for an entry no account is bound to
    // yet, and gets the entry's address to mail it to; nullopt when the
    // store lets accounts in by address alone (this default), or the
    // entry is bound, has no address, or the session is not the owner's.
    virtual QCoro::Task<std::optional<QString>> addStaffLink(
        QString accessToken, QString companyId, QString staffId, QString tokenHash);
    // Binds the account of the session to the link's entry.
    virtual QCoro::Task<StaffLinkUse> useStaffLink(QString accessToken, QString tokenHash);

    // True when the store checks passwords itself and never gives a hash
    // back but a legacy one (the shared server): then the calls below
    // replace insertUser, the hash in userBy...() and updatePasswordHash.
    virtual bool checksPasswords() const { return false; }
    // Adds the account with the password hashed by the store and, when
    // given, starts its session; false when the address is taken.
    virtual QCoro::Task<bool> insertUserWithPassword(
        StoredUser user, QString password, std::optional<StoredSession> session, QDateTime now);
    // Checks the password under the store's attempt limit; a Passed check
    // starts the session when one is given.
    virtual QCoro::Task<PasswordCheck> checkPassword(
        QString email, QString password, std::optional<StoredSession> session, QDateTime now);
    // After the program checked the password against a legacy hash: the
    // store hashes it its own way, only while that legacy hash is still the
    // account's, and starts the session when given. Nullopt when it changed.
    virtual QCoro::Task<std::optional<StoredUser>> moveLegacyPassword(QString email, QByteArray legacyHash,
        QString password, std::optional<StoredSession> session, QDateTime now);
    // The account of the session holding `accessToken` takes the password;
    // false when it is the current one already.
    virtual QCoro::Task<bool> setPassword(QString accessToken, QString password, QDateTime now);
    // The account of the session holding `accessToken` takes the address,
    // after the store checked its password: the only way its address changes.
    virtual QCoro::Task<AddressChange> changeEmailWithPassword(
        QString accessToken, QString password, QString email, QDateTime now);

    // The store could not be reached or read: that says nothing about the
    // account or session asked about (unlike "no such session").
    virtual bool isStoreFailure(const BackendError &error) const = 0;

    static QString emailKey(const QString &email) { return email.trimmed().toCaseFolded(); }

    // Timestamps as stored: UTC with milliseconds and "Z".
    static QString isoUtc(const QDateTime &t)
    {
        return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    }
    static QDateTime fromIsoUtc(const QString &text)
    {
        return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
    }
};

// The accounts tables, written once in SQL both databases take.
inline const char *accountTablesSql()
{
    return "CREATE TABLE IF NOT EXISTS auth_users ("
           " id TEXT PRIMARY KEY,"
           " email TEXT NOT NULL,"
           " email_key TEXT NOT NULL UNIQUE,"
           " password_hash TEXT NOT NULL,"
           " created_at TEXT NOT NULL,"
           " updated_at TEXT NOT NULL);"
           "CREATE TABLE IF NOT EXISTS auth_sessions ("
           " id TEXT PRIMARY KEY,"
           " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
           " access_token_hash TEXT NOT NULL,"
           " access_expires_at TEXT NOT NULL,"
           " refresh_token_hash TEXT NOT NULL UNIQUE,"
           " created_at TEXT NOT NULL);"
           "CREATE TABLE IF NOT EXISTS auth_reset_tokens ("
           " token_hash TEXT PRIMARY KEY,"
           " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
           " expires_at TEXT NOT NULL,"
           " used_at TEXT,"
           " created_at TEXT NOT NULL);";
}

// The answers every store gives alike.
inline BackendError userNotFound()
{
    return BackendError(QStringLiteral("User not found"), QStringLiteral("user_not_found"));
}

inline BackendError refreshTokenNotFound()
{
    return BackendError(QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"),
        QStringLiteral("refresh_token_not_found"));
}

} // namespace sorvik::backend
