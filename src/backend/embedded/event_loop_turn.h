#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>

namespace sorvik::backend::embedded {

// co_await NextTurn{context}: resumes from the event loop, never inline, so
// that the embedded backend answers the way a network would.
struct NextTurn
{
    QObject *context;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

// The one open transaction. Calls from outside it wait on released().
class TransactionLock
{
public:
    explicit TransactionLock(QObject *context)
        : m_context(context)
    {
    }

    bool isHeld() const { return m_holder != 0; }
    quint64 holder() const { return m_holder; }
    void acquire(quint64 token) { m_holder = token; }

    // Frees the lock; each waiter resumes from the event loop and checks again.
    void release()
    {
        m_holder = 0;
        const QList<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (std::coroutine_handle<> handle : waiters)
            QMetaObject::invokeMethod(
                m_context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    struct Released
    {
        TransactionLock *lock;
        bool await_ready() const noexcept { return !lock->isHeld(); }
        void await_suspend(std::coroutine_handle<> handle) const { lock->m_waiters.append(handle); }
        void await_resume() const noexcept { }
    };
    Released released() { return Released { this }; }

private:
    QObject *m_context;
    quint64 m_holder = 0;
    QList<std::coroutine_handle<>> m_waiters;
};

} // namespace sorvik::backend::embedded
