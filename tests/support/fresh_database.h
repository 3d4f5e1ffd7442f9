#pragma once

#include "backend/embedded/embedded_backend.h"
#include "backend/schema.h"

#include <QString>

#include <memory>

namespace sorvik::test {

// The embedded backend on `dataDir` with a fresh database of `steps` (a list
// that lives as long as the program, as schemaSteps() does), copied
// from one the test program made with them at its first call: made anew,
// every step replays and SQLite reads the whole schema again after each
// change, most of a small test's time under the sanitizers. The copy's
// whole-file check has ended (and found nothing) when this returns, so the
// backend is as a new one would be.
std::shared_ptr<backend::embedded::EmbeddedBackend> openFreshEmbeddedBackend(
    const QString &dataDir, const QList<backend::SchemaStep> &steps = backend::schemaSteps());

} // namespace sorvik::test
