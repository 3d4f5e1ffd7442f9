#pragma once

#include "backend/backend_error.h"
#include "backend/schema.h"

#include <QString>

#include <optional>

namespace sorvik {

class SplashView;

// Brings the data folder's database up to this release's schema on a thread
// of its own while `window` keeps painting and names each step; the
// window's thread only turns its event loop and receives the steps. A
// missing or current database costs no thread. Gives the failure when the
// upgrade could not finish (the file stays at its last whole step).
std::optional<backend::BackendError> upgradeShowingProgress(const QString &dataDir, SplashView &window,
    const QList<backend::SchemaStep> &steps = backend::schemaSteps());

} // namespace sorvik
