#pragma once

#include <QString>
#include <QStringList>

namespace sorvik::backend::embedded {
class SchemaRegistry;
}

namespace sorvik::backend::postgres {

// The boundary between the companies of one server: every table holding a
// company's rows is under row-level security, forced for the owner role
// too, and a row is seen and written only by a connection whose unexpired
// session token (the setting `sorvik.session`) belongs to the company's
// owner or to an account bound to one of its staff entries. Only the owner
// changes the company's owner and its staff; a connection without a
// session sees no company's rows. See src/backend/README.md, "The company
// boundary".

// The accounts' column the server finds a token's session by (its SHA-256).
QString serverSessionColumnSql();

// Lifts the forcing from every table of the schema, so that the upgrade's
// own fills see every company's rows; companyBoundarySql() puts it back in
// the same transaction.
QString liftBoundaryForUpgradeSql();

// The access table, the functions the policies call, the owner's guards and
// the policies of every company table of `registry` and of the stored
// files (none when it has no companies and staff tables); every statement
// may run again. Runs after the account tables and functions exist.
QStringList companyBoundarySql(const embedded::SchemaRegistry &registry);

// The secret channel of each company's change notices, made when first
// needed; created when missing, beside the schema's version table.
QString companyChannelsTableSql();

// Statements for a plpgsql body that set its variable `heard_on` to the
// channel of its variable `p_company_id`, made when the company has none.
const char *channelOfCompanySql();

// `sorvik_listen_company(company)`: the calling connection listens on the
// channel of a company its session may use (`boundary`), or of any company
// (a schema without one); true when it does. The name is in no
// statement's text and no result.
QStringList companyListenFunctionSql(bool boundary);

// The version of the boundary and the account functions: one row, the
// version's text, empty when a database has none (made before it).
QString boundaryVersionReadSql();
QString boundaryVersionFunctionSql();
bool isCurrentBoundaryVersion(const QString &stored);

// Sets the connection's session token: its one value, bound.
QString sessionTokenSql();

// Listens on the company's channel when this session may use it: one
// value, "t" when it does.
QString listenToCompanySql();

} // namespace sorvik::backend::postgres
