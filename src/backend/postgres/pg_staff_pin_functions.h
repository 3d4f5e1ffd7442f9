#pragma once

#include <QString>
#include <QStringList>

namespace sorvik::backend::postgres {

// Staff PINs are checked and stored on the server, so that no machine reads
// a PIN hash: security-definer functions check a PIN under the attempt limit
// (per staff member), move a hash made by an older program over to
// pgcrypto's bcrypt, each only for a company the session may use, and set a
// new PIN, only for the company's owner. The machines' role reads and writes every column of
// `company_users` but `pin`. See src/backend/README.md, "The company boundary".

// Every statement may run again; run inside the upgrade's transaction, after
// the account functions (whose search path and attempt limit they use) and
// the boundary's session functions.
QStringList staffPinFunctionsSql();

// One row, "t" when every PIN function is there.
QString staffPinFunctionsPresentSql();

} // namespace sorvik::backend::postgres
