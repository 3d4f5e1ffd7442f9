#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

struct sqlite3;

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
};

struct StoredResetToken
{
    QString userId;
    QDateTime expiresAt;
    bool used = false;
};

// The accounts tables, kept in the installation's database file beside the
// business tables but on a connection of their own. Tokens are stored only as
// digests. Every call is synchronous and throws BackendError on failure.
class AuthStore
{
public:
    explicit AuthStore(const QString &databasePath);
    ~AuthStore();
    AuthStore(const AuthStore &) = delete;
    AuthStore &operator=(const AuthStore &) = delete;

    // Looks the address up trimmed and case-insensitively.
    std::optional<StoredUser> userByEmail(const QString &email);
    std::optional<StoredUser> userById(const QString &id);
    // False when the address is already taken.
    bool insertUser(const StoredUser &user, const QDateTime &now);
    void updatePasswordHash(const QString &userId, const QByteArray &hash, const QDateTime &now);
    // False when another account already uses the address.
    bool updateEmail(const QString &userId, const QString &email, const QDateTime &now);

    void insertSession(const StoredSession &session, const QDateTime &now);
    std::optional<StoredSession> sessionByRefreshHash(const QString &refreshHash);
    void rotateSession(const StoredSession &session);
    void deleteSession(const QString &sessionId);
    // Ends every session of the account but one (after a password change).
    void deleteSessionsOfUserExcept(const QString &userId, const QString &keptSessionId);

    void insertResetToken(const QString &tokenHash, const QString &userId, const QDateTime &expiresAt,
                          const QDateTime &now);
    std::optional<StoredResetToken> resetToken(const QString &tokenHash);
    // Marks an unused token used; false when it was used already.
    bool consumeResetToken(const QString &tokenHash, const QDateTime &now);
    // Ends every unused link of the account (after its password changed).
    void invalidateResetTokensOf(const QString &userId, const QDateTime &now);

    static QString emailKey(const QString &email);

private:
    void createTables();

    sqlite3 *m_db = nullptr;
};

} // namespace sorvik::backend
