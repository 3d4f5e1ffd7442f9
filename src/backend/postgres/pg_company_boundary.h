#pragma once

#include <QString>
#include <QStringList>

namespace sorvik::backend::embedded {
class SchemaRegistry;
}

namespace sorvik::backend::postgres {

// The boundary between the companies of one server: every table holding a
// company's rows is under row-level security, forced for the owner role
// too, and a row is seen and written only by a connection whose session
// token (the setting `sorvik.session`) belongs to a signed-in account that
// owns the company or is on its staff. A connection without one sees no
// company's rows. See src/backend/README.md, "The company boundary".

// The accounts' column the server finds a token's session by (its SHA-256).
QString serverSessionColumnSql();

// Lifts the forcing from every table of the schema, so that the upgrade's
// own fills see every company's rows; companyBoundarySql() puts it back in
// the same transaction.
QString liftBoundaryForUpgradeSql();

// The members table, the functions the policies call and one policy per
// company table of `registry` (none when it has no companies and staff
// tables); every statement may run again.
QStringList companyBoundarySql(const embedded::SchemaRegistry &registry);

// Sets the connection's session token: its one value, bound.
QString sessionTokenSql();

} // namespace sorvik::backend::postgres
