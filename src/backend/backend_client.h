#pragma once

#include "backend/backend_error.h"
#include "backend/query.h"
#include "backend/realtime.h"
#include "backend/storage.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>

#include <memory>

namespace sorvik::backend {

class AuthClient;
class StaffPins;

// A handle on one open transaction. Its queries run inside it; calls made
// outside it wait until it ends. Destroyed without commit(), it rolls back.
class Transaction
{
public:
    virtual ~Transaction() = default;
    virtual Query from(const QString &table) = 0;
    virtual QCoro::Task<void> commit() = 0;
    virtual QCoro::Task<void> rollback() = 0;
    // When the backend gives up waiting for this transaction: one deadline
    // for all of it (the shared server), never for a backend that waits on
    // no network. A step of the same save that needs a transaction of its
    // own after this one hands it to BackendClient::beginWithin().
    virtual QDeadlineTimer deadline() const { return QDeadlineTimer(QDeadlineTimer::Forever); }
    // The backend's PIN store inside this transaction; null when the program
    // keeps PINs itself (see BackendClient::staffPins()).
    virtual StaffPins *staffPins() { return nullptr; }
};

// The backend the whole program talks to. Nothing above src/backend/ knows
// which implementation runs.
class BackendClient
{
public:
    virtual ~BackendClient() = default;

    virtual Query from(const QString &table) = 0;
    virtual AuthClient &auth() = 0;
    virtual StorageClient &storage() = 0;
    // Staff PINs checked and stored by the backend itself (the shared
    // server, where no session reads a PIN hash); null when the program
    // keeps them in the `pin` column and checks them (the embedded database).
    virtual StaffPins *staffPins() { return nullptr; }

    // A new channel; call subscribe() after adding callbacks. The channel
    // lives while the caller holds it: keep the pointer, and call
    // removeChannel() (or drop it) when the screen goes.
    virtual std::shared_ptr<Channel> channel(const QString &name) = 0;
    virtual void removeChannel(const std::shared_ptr<Channel> &channel) = 0;

    // Waits for any open transaction to end first. A coroutine holding a
    // transaction must make all its calls through it: a call through the
    // client would wait for the transaction that the coroutine holds.
    virtual QCoro::Task<std::unique_ptr<Transaction>> begin() = 0;
    // The same, for a later step of a save whose wait ends at `deadline`
    // (Transaction::deadline() of its first transaction), so that the save
    // as a whole never waits longer than one transaction may.
    virtual QCoro::Task<std::unique_ptr<Transaction>> beginWithin(QDeadlineTimer deadline)
    {
        Q_UNUSED(deadline);
        return begin();
    }
};

// The process-wide client, created at start-up (tests install their own).
BackendClient &backend();
void setBackend(std::shared_ptr<BackendClient> client);
bool hasBackend();

} // namespace sorvik::backend
