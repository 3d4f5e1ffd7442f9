#pragma once

#include "backend/backend_error.h"
#include "backend/schema.h"

#include <QString>

#include <memory>
#include <optional>

namespace sorvik {

namespace backend {
class AccountConnection;
}

class SplashView;

// How the upgrade ended: the failure when it could not finish (the file
// stays at its last whole step); `checked` when a file was there and passed
// the fast checks of opening, which the backend then need not run again;
// then `accounts` is the accounts' connection made ready on the same thread,
// unless that failed (the account service then opens its own and says why).
struct UpgradeOutcome
{
    std::optional<backend::BackendError> failure;
    bool checked = false;
    std::shared_ptr<backend::AccountConnection> accounts = nullptr;
};

// Brings the data folder's database up to this release's schema on a thread
// of its own while `window` keeps painting and names each step; the
// window's thread only turns its event loop and receives the steps. A
// missing database costs no thread.
UpgradeOutcome upgradeShowingProgress(const QString &dataDir, SplashView &window,
    const QList<backend::SchemaStep> &steps = backend::schemaSteps());

} // namespace sorvik
