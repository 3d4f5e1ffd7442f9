#pragma once

#include "backend/auth_client.h"
#include "backend/embedded_auth/auth_crypto.h"

#include <QDateTime>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace sorvik::backend {

class AccountStore;
class SessionStore;
struct MailText;
struct StoredSession;
struct StoredUser;

struct EmbeddedAuthOptions
{
    // Holds sorvik.db and the outbox/ folder of reset mails.
    QString dataDir;
    auth_crypto::PasswordHashCost hashCost = auth_crypto::PasswordHashCost::interactive();
    // The current time in UTC; tests move it to expire tokens.
    std::function<QDateTime()> clock;
    // The preferences key the signed-in session is kept under.
    QString sessionKey = QStringLiteral("sb-local-auth-token");
};

// E-mail and password accounts kept by the program itself: Argon2id password
// hashes, random session tokens (only their digests stored), and
// password-reset mails written to this machine's outbox folder. The accounts
// live in an AccountStore: the installation's database, or the shop's
// server. Every call completes through the event loop, as a network client
// would.
class EmbeddedAuth : public AuthClient
{
    Q_OBJECT
public:
    // Accounts in the installation's database (sorvik.db in dataDir).
    // Throws BackendError when the database cannot be opened.
    EmbeddedAuth(
        EmbeddedAuthOptions options, std::shared_ptr<SessionStore> sessionStore, QObject *parent = nullptr);
    // Accounts in the given store (the server's); dataDir still holds the outbox.
    EmbeddedAuth(EmbeddedAuthOptions options, std::shared_ptr<SessionStore> sessionStore,
        std::unique_ptr<AccountStore> accounts, QObject *parent = nullptr);
    ~EmbeddedAuth() override;

    std::optional<AuthSession> currentSession() const override;
    std::optional<AuthUser> currentUser() const override;

    QCoro::Task<std::optional<AuthSession>> signUp(const QString &email, const QString &password) override;
    QCoro::Task<AuthSession> signInWithPassword(const QString &email, const QString &password) override;
    QCoro::Task<void> resetPasswordForEmail(const QString &email, const QString &redirectTo) override;
    QCoro::Task<AuthSession> recoverFromLink(const QUrl &link) override;
    QCoro::Task<AuthUser> updateUser(
        const std::optional<QString> &email, const std::optional<QString> &password) override;
    QCoro::Task<AuthUser> changeEmail(QString newEmail, QString currentPassword) override;
    QCoro::Task<void> confirmPassword(QString password) override;
    QCoro::Task<bool> sendStaffLink(QString companyId, QString staffId) override;
    QCoro::Task<QString> useStaffLink(QUrl link) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> restoreSession() override;
    QCoro::Task<AuthSession> refreshSession() override;

    std::optional<AuthEvent> lastEvent() const override;

    QString outboxDir() const;
    std::optional<QString> resetLinkFolder() const override { return outboxDir(); }
    bool resetLinksKeptByServer() const override;

private:
    QDateTime now() const;
    // New tokens for `user`, and the row that keeps their digests.
    AuthSession newSession(AuthUser user, bool recovery, StoredSession &row) const;
    QCoro::Task<AuthSession> startSession(AuthUser user, bool recovery);
    // A store that checks passwords itself (the shared server): the account
    // when the password is right (the session started when given), a legacy
    // hash checked here and moved over; nullopt when wrong.
    QCoro::Task<std::optional<AuthUser>> checkOnStore(
        QString email, QString password, std::optional<StoredSession> session);
    QCoro::Task<bool> passwordMatches(StoredUser user, QString password);
    // The account of a stored session: read with it when the store did.
    QCoro::Task<std::optional<StoredUser>> accountOf(StoredSession row);
    // The signed-in session's stored row and its account; throws when either is gone.
    QCoro::Task<std::pair<StoredSession, StoredUser>> currentAccount();
    QCoro::Task<AuthSession> rotate(QString refreshToken, bool recovery);
    void setSession(std::optional<AuthSession> session);
    // Ends the stored row of the session being replaced or signed out.
    QCoro::Task<void> endCurrentSessionRow();
    void emitEvent(AuthEvent event);
    // The signed-in account changed: the session carries it, and listeners hear so.
    void announceUpdated(const AuthUser &user);
    // Writes a mail with `link` for `email` into the outbox; gives its path.
    QString writeMail(const QString &email, const MailText &text, const QUrl &link);
    void scheduleRefresh();
    QCoro::Task<> refreshQuietly();

    EmbeddedAuthOptions m_options;
    std::shared_ptr<SessionStore> m_sessionStore;
    std::unique_ptr<AccountStore> m_store;
    std::optional<AuthSession> m_session;
    std::optional<AuthEvent> m_lastEvent;
    QByteArray m_dummyHash; // verified against for unknown addresses
    QTimer m_refreshTimer; // renews the access token a minute before it expires
};

} // namespace sorvik::backend
