#pragma once

#include <QStringList>

namespace sorvik::backend::postgres {

// Passwords are checked on the server, so that no machine reads a password
// hash: security-definer functions (owned by the role that runs the
// upgrades) sign up, sign in with the attempt limit, move a hash made by an
// older program over to pgcrypto's bcrypt, and set a new password; others
// keep the sessions and reset links for the holders of their tokens. The
// machines' role (`sorvik_machines`, when the server has it) gets every
// table but the hash column, the sessions, the reset links and the
// attempts table. See
// src/backend/README.md, "The company boundary".

// The group role the shop's machines connect through.
inline constexpr const char *kMachinesRole = "sorvik_machines";

// Every statement may run again; run inside the upgrade's transaction,
// after the tables and before the grants.
QStringList accountFunctionsSql();

// Lets the machines' role (when the server has it) call the function of
// `signature`, and nobody else.
QStringList machinesMayCallSql(const QString &signature);

// What the machines' role may use: run last, once every table exists.
QStringList machinesGrantsSql();

// One row, "t" when every account function is there: a database lacking
// one (made by an older program) gets them.
QString accountFunctionsPresentSql();

} // namespace sorvik::backend::postgres
