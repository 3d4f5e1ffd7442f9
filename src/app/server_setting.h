#pragma once

#include <QString>

#include <optional>

namespace sorvik {

struct EntryOptions;

// The shop's shared database server, when this machine uses one: a libpq
// connection URI from "--server URL" (or "--server=URL"), else the
// SORVIK_SERVER environment variable, else the key "server" of the user's
// configuration file. Nothing set means the embedded database; an address
// that is set is used, and a failure to reach it ends the program.
std::optional<QString> serverAddressSetting(const EntryOptions &options);

// Why the address cannot be used, or empty when it can. A password inside
// the address is refused: it would sit in a file or a process list in the
// clear; libpq reads it from PGPASSWORD or ~/.pgpass instead.
QString serverAddressProblem(const QString &address);

} // namespace sorvik
