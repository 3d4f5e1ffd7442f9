#pragma once

#include <QString>

namespace sorvik::backend::embedded {

// Looks at an existing database file before anything opens it for writing:
// something other than a file in its place, an empty file (a fresh start
// would silently replace the business's data), a file SQLite does not
// recognise, or one whose quick check finds damage. Reads only; the file is
// left byte for byte as it was. A missing file passes (a first start).
// Throws BackendError with code "database_unusable" and the reason.
void checkExistingDatabase(const QString &path);

} // namespace sorvik::backend::embedded
