#pragma once

#include "backend/embedded_auth/account_store.h"
#include "backend/postgres/pg_connection.h"

namespace sorvik::backend::postgres {

// The accounts, sessions and reset links in the shop's server database, so
// that every machine signs in to the same accounts. Runs on a connection of
// its own (never inside a save's transaction) and waits on the network
// without blocking the thread that called.
class PgAccountStore : public AccountStore
{
public:
    // conninfo: a libpq connection URI; connects at the first call.
    explicit PgAccountStore(QString conninfo);

    QCoro::Task<std::optional<StoredUser>> userByEmail(QString email) override;
    QCoro::Task<std::optional<StoredUser>> userById(QString id) override;
    QCoro::Task<bool> insertUser(StoredUser user, QDateTime now) override;
    QCoro::Task<void> updatePasswordHash(QString userId, QByteArray hash, QDateTime now) override;
    QCoro::Task<bool> updateEmail(QString userId, QString email, QDateTime now) override;

    // Passwords are checked and hashed by the server's functions
    // (pg_account_functions.h); no machine reads a password hash.
    bool checksPasswords() const override { return true; }
    QCoro::Task<bool> insertUserWithPassword(
        StoredUser user, QString password, std::optional<StoredSession> session, QDateTime now) override;
    QCoro::Task<PasswordCheck> checkPassword(
        QString email, QString password, std::optional<StoredSession> session, QDateTime now) override;
    QCoro::Task<std::optional<StoredUser>> moveLegacyPassword(QString email, QByteArray legacyHash,
        QString password, std::optional<StoredSession> session, QDateTime now) override;
    QCoro::Task<bool> setPassword(QString accessToken, QString password, QDateTime now) override;
    QCoro::Task<AddressChange> changeEmailWithPassword(
        QString accessToken, QString password, QString email, QDateTime now) override;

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
    // Found by the token's SHA-256, as the server keeps it.
    QCoro::Task<ResetLinkUse> useResetLink(
        QString token, QString email, StoredSession session, QDateTime now) override;
    QCoro::Task<std::optional<StoredUser>> addResetLink(
        QString tokenHash, QString email, QDateTime expiresAt, QDateTime now) override;
    // The server makes the link and keeps it for its administrator
    // (sorvik_ask_reset_link); the machine learns nothing of it.
    bool keepsResetLinks() const override { return true; }
    QCoro::Task<void> askForResetLink(QString email) override;
    QCoro::Task<std::optional<QString>> addStaffLink(
        QString accessToken, QString companyId, QString staffId, QString tokenHash) override;
    QCoro::Task<StaffLinkUse> useStaffLink(QString accessToken, QString tokenHash) override;

    // Whatever the server or the connection reported (a SQLSTATE code).
    bool isStoreFailure(const BackendError &error) const override;

private:
    // One statement, after the tables were made sure of on this connection.
    QCoro::Task<PgResult> run(QString sql, PgParams params);
    QCoro::Task<void> createTables();
    QCoro::Task<void> createFunctions();

    PgConnection m_connection;
    bool m_tablesReady = false;
};

} // namespace sorvik::backend::postgres
