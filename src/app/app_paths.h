#pragma once

#include <QString>
#include <QStringList>

namespace sorvik {

// Where this installation keeps its database, storage and outbox.
// Order: "--data-dir PATH" (or "--data-dir=PATH") on the command line, then
// the SORVIK_DATA_DIR environment variable, then the user's data folder.
QString resolveDataDir(const QStringList &arguments);

} // namespace sorvik
