/*
 * Keeps one account in memory and answers questions about the session from it at once, while a
 * sign-out takes a turn of the event loop. signIn() and forgetUser() change the account directly
 * and report no event. signOut() counts the call, waits, counts the answer, and then either throws
 * or forgets the account, so a test can act between the request and its answer.
 */
#pragma once

#include "backend/auth_client.h"
#include "backend/backend_error.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace sorvik::test {

// The signed-in account of a test: whoever signIn() names, no password.
// signOut() forgets it, or fails when told to.
class FakeAuthClient : public backend::AuthClient
{
public:
    void signIn(const QString &userId, const QString &email) { m_user = backend::AuthUser { userId, email }; }
    void forgetUser() { m_user.reset(); }
    void setSignOutFails(bool fails) { m_signOutFails = fails; }
    int signOutCalls() const { return m_signOutCalls; }
    // Sign-outs that had their answer; the caller goes on from it in the same turn.
    int answeredSignOuts() const { return m_answeredSignOuts; }

    std::optional<backend::AuthSession> currentSession() const override
    {
        if (!m_user)
            return std::nullopt;
        // Built anew at each call with only the user filled in; the other fields keep their
        // defaults.
        backend::AuthSession session;
        session.user = *m_user;
        return session;
    }
    std::optional<backend::AuthUser> currentUser() const override { return m_user; }

    // With no co_await or co_return in its body this is a plain function, so the exception leaves
    // the call itself and no task is ever returned.
    QCoro::Task<std::optional<backend::AuthSession>> signUp(const QString &, const QString &) override
    {
        throw backend::BackendError(QStringLiteral("not used here"));
    }
    QCoro::Task<backend::AuthSession> signInWithPassword(const QString &, const QString &) override
    {
        throw backend::BackendError(QStringLiteral("not used here"));
    }
    QCoro::Task<void> resetPasswordForEmail(const QString &, const QString &) override
    {
        throw backend::BackendError(QStringLiteral("not used here"));
    }
    QCoro::Task<backend::AuthSession> recoverFromLink(const QUrl &) override
    {
        throw backend::BackendError(QStringLiteral("not used here"));
    }
    QCoro::Task<backend::AuthUser> updateUser(
        const std::optional<QString> &, const std::optional<QString> &) override
    {
        throw backend::BackendError(QStringLiteral("not used here"));
    }
    QCoro::Task<void> signOut() override
    {
        // A QCoro task starts running when it is called, so this count rises within the call and
        // the other one only after the wait: first 1 and 0, then 1 and 1.
        ++m_signOutCalls;
        co_await nextTurn();
        ++m_answeredSignOuts;
        // Read after the wait, so a test can still change the outcome while a sign-out is pending.
        // A failed one counts as answered too, and the account stays signed in.
        if (m_signOutFails)
            throw backend::BackendError(QStringLiteral("Network request failed"));
        m_user.reset();
    }
    QCoro::Task<void> restoreSession() override { co_return; }
    QCoro::Task<backend::AuthSession> refreshSession() override
    {
        throw backend::BackendError(QStringLiteral("not used here"));
    }
    std::optional<backend::AuthEvent> lastEvent() const override { return std::nullopt; }

private:
    // Completes through the event loop, as a real client does.
    static QCoro::Task<void> nextTurn()
    {
        // The timer lives in the coroutine's frame and so survives the suspension. It fires only
        // when the thread's event loop runs.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await timer;
    }

    std::optional<backend::AuthUser> m_user;
    bool m_signOutFails = false;
    int m_signOutCalls = 0;
    int m_answeredSignOuts = 0;
};

} // namespace sorvik::test
