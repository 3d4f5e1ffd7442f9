#include "backend/postgres/pg_company_boundary.h"

#include "backend/embedded/schema_registry.h"
#include "backend/embedded/schema_sql.h"

namespace sorvik::backend::postgres {

using embedded::quoted;

QString serverSessionColumnSql()
{
    // Altered only when missing: a role that does not own the table (nor
    // may read it, so information_schema hides its columns) reads it.
    return QStringLiteral(R"(DO $do$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_attribute
                   WHERE attrelid = to_regclass(quote_ident(current_schema()) || '.auth_sessions')
                     AND attname = 'access_token_sha256' AND NOT attisdropped) THEN
        ALTER TABLE auth_sessions ADD COLUMN access_token_sha256 text;
        CREATE INDEX ix_auth_sessions_sha256 ON auth_sessions (access_token_sha256);
    END IF;
END
$do$;)");
}

QString liftBoundaryForUpgradeSql()
{
    return QStringLiteral(R"(DO $do$
DECLARE t regclass;
BEGIN
    FOR t IN SELECT c.oid::regclass FROM pg_class c
             WHERE c.relforcerowsecurity AND c.relnamespace = current_schema()::regnamespace LOOP
        EXECUTE format('ALTER TABLE %s NO FORCE ROW LEVEL SECURITY', t);
    END LOOP;
END
$do$)");
}

QString sessionTokenSql()
{
    return QStringLiteral("SELECT set_config('sorvik.session', $1, false)");
}

namespace {

// Who may use which company: the owner's account (`member` its id), and
// every address on its staff (`member` the address as accounts key it:
// trimmed, lower case). Kept by triggers from the two tables it comes from,
// so the policies never read a table that is itself under a policy.
QStringList membersSql()
{
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS sorvik_company_members (company_id text NOT NULL, "
            "member text NOT NULL, source text NOT NULL, PRIMARY KEY (company_id, member, source))"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS ix_sorvik_company_members_member ON sorvik_company_members (member)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_members_from_companies() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        DELETE FROM sorvik_company_members WHERE company_id = OLD.id AND source = 'owner';
    END IF;
    IF TG_OP <> 'DELETE' AND NEW.user_id IS NOT NULL THEN
        INSERT INTO sorvik_company_members VALUES (NEW.id, NEW.user_id, 'owner') ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_members_from_staff() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        DELETE FROM sorvik_company_members WHERE source = OLD.id;
    END IF;
    IF TG_OP <> 'DELETE' AND NEW.company_id IS NOT NULL AND nullif(btrim(NEW.user_email), '') IS NOT NULL THEN
        INSERT INTO sorvik_company_members VALUES (NEW.company_id, lower(btrim(NEW.user_email)), NEW.id)
        ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END
$fn$)"),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_members ON companies"),
        QStringLiteral(
            "CREATE TRIGGER sorvik_members AFTER INSERT OR UPDATE OF id, user_id OR DELETE ON companies "
            "FOR EACH ROW EXECUTE FUNCTION sorvik_members_from_companies()"),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_members ON company_users"),
        QStringLiteral(
            "CREATE TRIGGER sorvik_members AFTER INSERT OR UPDATE OF id, company_id, user_email OR DELETE "
            "ON company_users FOR EACH ROW EXECUTE FUNCTION sorvik_members_from_staff()"),
        // The rows already there (read while the forcing is lifted).
        QStringLiteral("INSERT INTO sorvik_company_members SELECT id, user_id, 'owner' FROM companies "
                       "WHERE user_id IS NOT NULL ON CONFLICT DO NOTHING"),
        QStringLiteral("INSERT INTO sorvik_company_members SELECT company_id, lower(btrim(user_email)), id "
                       "FROM company_users "
                       "WHERE company_id IS NOT NULL AND nullif(btrim(user_email), '') IS NOT NULL ON "
                       "CONFLICT DO NOTHING"),
    };
}

// The account of the connection's token, and the companies it may use (as
// owner, or as an address on their staff). An unset or unknown token has
// none. Security definer: sessions never read the accounts' tables for it.
QStringList sessionCompaniesSql()
{
    return {
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_session_user() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT user_id FROM auth_sessions
WHERE access_token_sha256 = encode(sha256(convert_to(nullif(current_setting('sorvik.session', true), ''), 'UTF8')), 'hex')
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_session_companies() RETURNS SETOF text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT DISTINCT m.company_id FROM sorvik_company_members m
JOIN auth_users u ON m.member IN (u.id, lower(btrim(u.email)))
WHERE u.id = sorvik_session_user()
$fn$)"),
    };
}

QStringList policySql(const QString &table, const QString &rule)
{
    const QString name = quoted(table);
    return {
        QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name),
        QStringLiteral("ALTER TABLE %1 FORCE ROW LEVEL SECURITY").arg(name),
        QStringLiteral("DROP POLICY IF EXISTS sorvik_company ON %1").arg(name),
        QStringLiteral("CREATE POLICY sorvik_company ON %1 USING (%2) WITH CHECK (%2)").arg(name, rule),
    };
}

} // namespace

QStringList companyBoundarySql(const embedded::SchemaRegistry &registry)
{
    // A schema without companies and their staff (a test's own) has no boundary.
    if (!registry.table(QStringLiteral("companies")) || !registry.table(QStringLiteral("company_users")))
        return {};
    QStringList statements = membersSql() + sessionCompaniesSql();
    const QString mine = QStringLiteral("(SELECT sorvik_session_companies())");
    // A company is its owner's from the moment it is written, before the
    // members trigger has run.
    statements += policySql(
        QStringLiteral("companies"), QStringLiteral("user_id = sorvik_session_user() OR id IN %1").arg(mine));
    for (const QString &table : registry.tableNames()) {
        if (table != QLatin1String("companies")
            && registry.table(table)->hasColumn(QStringLiteral("company_id")))
            statements += policySql(table, QStringLiteral("company_id IN %1").arg(mine));
    }
    return statements;
}

} // namespace sorvik::backend::postgres
