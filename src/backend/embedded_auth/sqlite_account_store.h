#pragma once

#include "backend/embedded_auth/account_store.h"

struct sqlite3;

namespace sorvik::backend {

// The accounts' own connection to the installation's database file, open and
// with its tables made: what a store needs before its first call, so
// start-up can make it on a thread of its own. Closed unless a store takes it.
class AccountConnection
{
public:
    // Throws BackendError when the file cannot be opened.
    static AccountConnection open(const QString &databasePath);
    AccountConnection(AccountConnection &&other) noexcept;
    AccountConnection &operator=(AccountConnection &&other) noexcept;
    ~AccountConnection();
    AccountConnection(const AccountConnection &) = delete;
    AccountConnection &operator=(const AccountConnection &) = delete;

    // The connection, now the caller's to close.
    sqlite3 *release();

private:
    explicit AccountConnection(sqlite3 *db);
    sqlite3 *m_db = nullptr;
};

// The accounts tables in the installation's database file, beside the
// business tables but on a connection of their own. The file is local, so
// every call finishes before it returns.
class SqliteAccountStore : public AccountStore
{
public:
    // Throws BackendError when the file cannot be opened.
    explicit SqliteAccountStore(const QString &databasePath);
    // Over a connection opened already (any thread may have opened it).
    explicit SqliteAccountStore(AccountConnection connection);
    ~SqliteAccountStore() override;
    SqliteAccountStore(const SqliteAccountStore &) = delete;
    SqliteAccountStore &operator=(const SqliteAccountStore &) = delete;

    QCoro::Task<std::optional<StoredUser>> userByEmail(QString email) override;
    QCoro::Task<std::optional<StoredUser>> userById(QString id) override;
    QCoro::Task<bool> insertUser(StoredUser user, QDateTime now) override;
    QCoro::Task<void> updatePasswordHash(QString userId, QByteArray hash, QDateTime now) override;
    QCoro::Task<bool> updateEmail(QString userId, QString email, QDateTime now) override;

    QCoro::Task<void> insertSession(StoredSession session, QDateTime now) override;
    QCoro::Task<std::optional<StoredSession>> sessionByRefreshHash(QString refreshHash) override;
    QCoro::Task<void> rotateSession(StoredSession session) override;
    QCoro::Task<void> deleteSession(QString sessionId) override;
    QCoro::Task<void> deleteSessionsOfUserExcept(QString userId, QString keptSessionId) override;

    QCoro::Task<void> insertResetToken(
        QString tokenHash, QString userId, QDateTime expiresAt, QDateTime now) override;
    QCoro::Task<std::optional<StoredResetToken>> resetToken(QString tokenHash) override;
    QCoro::Task<bool> consumeResetToken(QString tokenHash, QDateTime now) override;
    QCoro::Task<void> invalidateResetTokensOf(QString userId, QDateTime now) override;

    // SQLite's own failures carry codes "sqlite_<n>".
    bool isStoreFailure(const BackendError &error) const override;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace sorvik::backend
