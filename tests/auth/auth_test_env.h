#pragma once

#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "support/await.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace sorvik::test {

// A fresh data folder, a movable clock and an in-memory session store, with
// embedded auth clients on them (cheapest Argon2id cost to stay quick).
struct AuthTestEnv
{
    QTemporaryDir dir;
    QDateTime clock = QDateTime::currentDateTimeUtc();
    std::shared_ptr<backend::MemorySessionStore> sessions = std::make_shared<backend::MemorySessionStore>();

    std::unique_ptr<backend::EmbeddedAuth> makeAuth()
    {
        backend::EmbeddedAuthOptions options;
        options.dataDir = dir.path();
        options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
        options.clock = [this] { return clock; };
        return std::make_unique<backend::EmbeddedAuth>(options, sessions);
    }
};

} // namespace sorvik::test
