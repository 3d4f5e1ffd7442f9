#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace sorvik::backend {

struct AuthUser
{
    QString id;
    QString email;
};

struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    AuthUser user;
    bool recovery = false; // opened from a password-reset link
};

enum class AuthEvent { InitialSession, SignedIn, SignedOut, PasswordRecovery, UserUpdated, TokenRefreshed };

// E-mail and password accounts. Failures throw BackendError.
class AuthClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<AuthSession> currentSession() const = 0;
    virtual std::optional<AuthUser> currentUser() const = 0;

    // No session when the service asks the user to confirm the address first.
    virtual QCoro::Task<std::optional<AuthSession>> signUp(const QString &email, const QString &password) = 0;
    virtual QCoro::Task<AuthSession> signInWithPassword(const QString &email, const QString &password) = 0;
    virtual QCoro::Task<void> resetPasswordForEmail(const QString &email, const QString &redirectTo) = 0;
    // The folder a reset link is written to when the client sends no mail
    // itself; none when the service mails the link.
    virtual std::optional<QString> resetLinkFolder() const { return std::nullopt; }
    // True when a reset link goes to whoever runs the shop's server, who
    // hands it to the account's owner, and never to the machine that asked.
    virtual bool resetLinksKeptByServer() const { return false; }
    // Turns a password-reset link into a recovery session.
    virtual QCoro::Task<AuthSession> recoverFromLink(const QUrl &link) = 0;
    virtual QCoro::Task<AuthUser> updateUser(
        const std::optional<QString> &email, const std::optional<QString> &password)
        = 0;
    // Changes the sign-in address of the signed-in account after checking its
    // current password; the session stays signed in. Refuses a malformed
    // address and one another account uses. This default proves the password
    // by signing in again; a backend that can check it in place overrides it.
    virtual QCoro::Task<AuthUser> changeEmail(QString newEmail, QString currentPassword);
    // Proves that the user at the screen knows the signed-in account's
    // password; the session stays as it is. Throws "Invalid login
    // credentials" for a wrong one. This default signs in again.
    virtual QCoro::Task<void> confirmPassword(QString password);
    // The company's owner mails a staff entry that no account is bound to
    // yet a one-time link (written to resetLinkFolder()): the account that
    // opens it while carrying the entry's address uses the company from
    // then on. False when there is nothing to send: the service lets
    // accounts in by their address alone (this default), or the entry is
    // bound already or has no address.
    virtual QCoro::Task<bool> sendStaffLink(QString companyId, QString staffId);
    // Opens such a link for the signed-in account; gives the company's id.
    // Throws when the link is unknown, used or expired, or is for another
    // address than the account's.
    virtual QCoro::Task<QString> useStaffLink(QUrl link);
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<void> restoreSession() = 0;
    virtual QCoro::Task<AuthSession> refreshSession() = 0;

    // The last event, replayed to a listener that connects late.
    virtual std::optional<AuthEvent> lastEvent() const = 0;

    // Connects `onEvent` to authStateChanged for as long as `context` lives and
    // hands it the last event at once, so a late listener still sees a
    // recovery that happened during start-up.
    template <typename Callback> QMetaObject::Connection listen(QObject *context, Callback onEvent)
    {
        auto connection = connect(this, &AuthClient::authStateChanged, context, onEvent);
        if (const auto last = lastEvent())
            onEvent(*last);
        return connection;
    }

Q_SIGNALS:
    void authStateChanged(sorvik::backend::AuthEvent event);
};

} // namespace sorvik::backend
