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

QString listenToCompanySql()
{
    return QStringLiteral("SELECT sorvik_listen_company($1)");
}

QString companyChannelsTableSql()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS sorvik_company_channels (company_id text PRIMARY KEY, "
                          "channel text NOT NULL UNIQUE)");
}

// A random name, known only to the server and to the sessions it hands it to.
const char *channelOfCompanySql()
{
    return R"(
    SELECT c.channel INTO heard_on FROM sorvik_company_channels c WHERE c.company_id = p_company_id;
    IF NOT FOUND THEN
        INSERT INTO sorvik_company_channels
        VALUES (p_company_id, 'sorvik_changes_' || replace(gen_random_uuid()::text, '-', ''))
        ON CONFLICT DO NOTHING;
        SELECT c.channel INTO heard_on FROM sorvik_company_channels c WHERE c.company_id = p_company_id;
    END IF;)";
}

QStringList companyListenFunctionSql(bool boundary)
{
    const QString check = boundary ? QStringLiteral(R"(
    IF p_company_id IS NULL OR p_company_id NOT IN (SELECT sorvik_session_companies()) THEN
        RETURN false;
    END IF;)")
                                   : QString();
    // LISTEN run here holds for the calling connection once the call's
    // transaction ends; the name is never part of any statement a machine
    // sends, so no other connection reads it in pg_stat_activity.
    return { QStringLiteral("DROP FUNCTION IF EXISTS sorvik_company_channel(text)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_listen_company(p_company_id text) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    heard_on text;
BEGIN%1%2
    EXECUTE format('LISTEN %I', heard_on);
    RETURN true;
END
$fn$)")
            .arg(check, QLatin1String(channelOfCompanySql())) };
}

namespace {

// Raised when a boundary or account function changes, so that a database
// made before gets them again at its next upgrade.
const QString kBoundaryVersion = QStringLiteral("SELECT 3");

} // namespace

QString boundaryVersionReadSql()
{
    return QStringLiteral(
        "SELECT coalesce((SELECT prosrc FROM pg_proc WHERE proname = "
        "'sorvik_boundary_version' AND pronamespace = current_schema()::regnamespace), '')");
}

QString boundaryVersionFunctionSql()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION sorvik_boundary_version() RETURNS integer "
                          "LANGUAGE sql IMMUTABLE AS $fn$%1$fn$")
        .arg(kBoundaryVersion);
}

bool isCurrentBoundaryVersion(const QString &stored)
{
    return stored == kBoundaryVersion;
}

namespace {

// Who may use which company, kept by the server alone (no machine reads or
// writes it): the owner's account (`source` 'owner'), and each staff entry
// (`source` its row id) with its address and role and the account bound to
// it, if any. An entry is bound when the owner writes it while an account
// carries its address, or when that account opens the entry's one-time
// link; an account that takes the address later gains nothing. A database
// made before keeps its members: each entry is bound once, at this
// upgrade, to the account that carries its address now.
QStringList accessSql()
{
    return {
        // What an older program kept by address.
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_members ON companies"),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_members ON company_users"),
        QStringLiteral("DROP FUNCTION IF EXISTS sorvik_members_from_companies()"),
        QStringLiteral("DROP FUNCTION IF EXISTS sorvik_members_from_staff()"),
        QStringLiteral("DROP TABLE IF EXISTS sorvik_company_members"),
        QStringLiteral(R"(DO $do$
BEGIN
    IF to_regclass('sorvik_company_access') IS NULL THEN
        CREATE TABLE sorvik_company_access (company_id text NOT NULL, source text NOT NULL,
            account_id text, email_key text, role text, PRIMARY KEY (company_id, source));
        CREATE INDEX ix_sorvik_company_access_account ON sorvik_company_access (account_id);
        INSERT INTO sorvik_company_access (company_id, source, account_id)
        SELECT id, 'owner', user_id FROM companies WHERE user_id IS NOT NULL;
        INSERT INTO sorvik_company_access (company_id, source, account_id, email_key, role)
        SELECT s.company_id, s.id, u.id, nullif(lower(btrim(s.user_email)), ''), s.role
        FROM company_users s LEFT JOIN auth_users u ON u.email_key = nullif(lower(btrim(s.user_email)), '')
        WHERE s.company_id IS NOT NULL;
    END IF;
END
$do$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_access_from_companies() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    heard_on text;
    p_company_id text;
BEGIN
    IF TG_OP = 'DELETE' THEN
        DELETE FROM sorvik_company_access WHERE company_id = OLD.id;
        RETURN NULL;
    END IF;
    IF TG_OP = 'UPDATE' THEN
        DELETE FROM sorvik_company_access WHERE company_id = OLD.id AND source = 'owner';
    END IF;
    IF NEW.user_id IS NOT NULL THEN
        INSERT INTO sorvik_company_access (company_id, source, account_id) VALUES (NEW.id, 'owner', NEW.user_id)
        ON CONFLICT (company_id, source) DO UPDATE SET account_id = EXCLUDED.account_id;
    END IF;
    -- A new company's channel is there before its first change.
    p_company_id := NEW.id;%1
    RETURN NULL;
END
$fn$)")
            .arg(QLatin1String(channelOfCompanySql())),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_access_from_staff() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    address text;
BEGIN
    IF TG_OP = 'DELETE' THEN
        DELETE FROM sorvik_company_access WHERE source = OLD.id;
        RETURN NULL;
    END IF;
    address := nullif(lower(btrim(NEW.user_email)), '');
    IF TG_OP = 'UPDATE' THEN
        IF NEW.id = OLD.id AND NEW.company_id IS NOT DISTINCT FROM OLD.company_id
           AND address IS NOT DISTINCT FROM nullif(lower(btrim(OLD.user_email)), '') THEN
            -- The same entry at the same address: its account stays bound.
            UPDATE sorvik_company_access SET role = NEW.role WHERE source = NEW.id;
            RETURN NULL;
        END IF;
        DELETE FROM sorvik_company_access WHERE source = OLD.id;
        UPDATE sorvik_staff_links SET used_at = clock_timestamp() WHERE staff_id = OLD.id AND used_at IS NULL;
    END IF;
    IF NEW.company_id IS NOT NULL THEN
        INSERT INTO sorvik_company_access (company_id, source, account_id, email_key, role)
        VALUES (NEW.company_id, NEW.id, (SELECT id FROM auth_users WHERE email_key = address), address, NEW.role);
    END IF;
    RETURN NULL;
END
$fn$)"),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_access ON companies"),
        QStringLiteral(
            "CREATE TRIGGER sorvik_access AFTER INSERT OR UPDATE OF id, user_id OR DELETE ON companies "
            "FOR EACH ROW EXECUTE FUNCTION sorvik_access_from_companies()"),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_access ON company_users"),
        QStringLiteral(
            "CREATE TRIGGER sorvik_access AFTER INSERT OR UPDATE OF id, company_id, user_email, role "
            "OR DELETE ON company_users FOR EACH ROW EXECUTE FUNCTION sorvik_access_from_staff()"),
    };
}

// The account of the connection's token, and the companies it may use: as
// owner, as an account bound to a staff entry, and those it may delete (as
// owner or as an entry whose role is "Admin"). An unset or unknown token
// has none; an expired one is refused, so a screen shows an error rather
// than an empty list. Security definer: sessions never read the accounts'
// tables for it.
QStringList sessionCompaniesSql()
{
    return {
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_session_user() RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    s auth_sessions%ROWTYPE;
BEGIN
    SELECT * INTO s FROM auth_sessions
    WHERE access_token_sha256
        = encode(sha256(convert_to(nullif(current_setting('sorvik.session', true), ''), 'UTF8')), 'hex');
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    IF s.access_expires_at::timestamptz <= now() THEN
        RAISE EXCEPTION 'The session has expired. Please sign in again.' USING ERRCODE = '28000';
    END IF;
    RETURN s.user_id;
END
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_session_companies() RETURNS SETOF text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT DISTINCT company_id FROM sorvik_company_access WHERE account_id = sorvik_session_user()
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_session_owned_companies() RETURNS SETOF text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT company_id FROM sorvik_company_access WHERE source = 'owner' AND account_id = sorvik_session_user()
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_session_admin_companies() RETURNS SETOF text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT DISTINCT company_id FROM sorvik_company_access
WHERE account_id = sorvik_session_user() AND (source = 'owner' OR role = 'Admin')
$fn$)"),
    };
}

// Only the owner changes the company's owner and its staff (their
// addresses, roles and permissions; PINs through sorvik_set_staff_pin);
// only the owner or an "Admin" deletes the company. Said plainly, where a
// policy alone would leave a member's delete quietly undone. Passed over
// while an upgrade lifted the forcing (its own fills), which no other
// session ever sees.
QStringList ownerGuardsSql()
{
    // Also passed over for a role that passes every policy anyway (the
    // server's administrator mending rows by hand).
    const QString lifted
        = QStringLiteral("(NOT (SELECT relforcerowsecurity FROM pg_class WHERE oid = TG_RELID) "
                         "OR (SELECT rolsuper OR rolbypassrls FROM pg_roles WHERE rolname = current_user))");
    return {
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_company_guard() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $fn$
BEGIN
    IF %1 THEN
        IF TG_OP = 'DELETE' THEN
            RETURN OLD;
        END IF;
        RETURN NEW;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF OLD.id NOT IN (SELECT sorvik_session_admin_companies()) THEN
            RAISE EXCEPTION 'Only the company''s owner or an Admin may delete it.' USING ERRCODE = '42501';
        END IF;
        RETURN OLD;
    END IF;
    IF NEW.user_id IS DISTINCT FROM OLD.user_id AND OLD.id NOT IN (SELECT sorvik_session_owned_companies()) THEN
        RAISE EXCEPTION 'Only the company''s owner may hand it to another account.' USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END
$fn$)")
            .arg(lifted),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_staff_guard() RETURNS trigger
LANGUAGE plpgsql SET search_path FROM CURRENT AS $fn$
BEGIN
    IF %1 AND TG_OP = 'DELETE' THEN
        RETURN OLD;
    ELSIF %1 THEN
        RETURN NEW;
    END IF;
    -- A company that an Admin deletes takes its staff with it.
    IF TG_OP = 'DELETE' AND NOT EXISTS (SELECT 1 FROM companies WHERE id = OLD.company_id) THEN
        RETURN OLD;
    END IF;
    -- A PIN that a sign-in hashes anew: only the server's functions write
    -- that column, the owner's PIN change among them.
    IF TG_OP = 'UPDATE' AND to_jsonb(NEW) - 'pin' = to_jsonb(OLD) - 'pin' THEN
        RETURN NEW;
    END IF;
    IF (TG_OP <> 'INSERT' AND coalesce(OLD.company_id, '') NOT IN (SELECT sorvik_session_owned_companies()))
       OR (TG_OP <> 'DELETE' AND coalesce(NEW.company_id, '') NOT IN (SELECT sorvik_session_owned_companies())) THEN
        RAISE EXCEPTION 'Only the company''s owner may change its staff.' USING ERRCODE = '42501';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$fn$)")
            .arg(lifted),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_owner_guard ON companies"),
        QStringLiteral("CREATE TRIGGER sorvik_owner_guard BEFORE UPDATE OF user_id OR DELETE ON companies "
                       "FOR EACH ROW EXECUTE FUNCTION sorvik_company_guard()"),
        QStringLiteral("DROP TRIGGER IF EXISTS sorvik_owner_guard ON company_users"),
        QStringLiteral("CREATE TRIGGER sorvik_owner_guard BEFORE INSERT OR UPDATE OR DELETE ON company_users "
                       "FOR EACH ROW EXECUTE FUNCTION sorvik_staff_guard()"),
    };
}

struct Policy
{
    const char *name;
    const char *command;
    QString use; // USING: the rows the command finds
    QString check; // WITH CHECK: the rows it may leave
};

// The table's policies, one per command; any older ones of ours go first.
QStringList policiesSql(const QString &table, const QList<Policy> &policies)
{
    const QString name = quoted(table);
    QStringList statements {
        QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(name),
        QStringLiteral("ALTER TABLE %1 FORCE ROW LEVEL SECURITY").arg(name),
        QStringLiteral(R"(DO $do$
DECLARE p text;
BEGIN
    FOR p IN SELECT policyname FROM pg_policies
             WHERE schemaname = current_schema() AND tablename = '%1' AND policyname LIKE 'sorvik\_%' LOOP
        EXECUTE format('DROP POLICY %I ON %2', p);
    END LOOP;
END
$do$)")
            .arg(table, name), // names of our own schema
    };
    for (const Policy &policy : policies) {
        QString sql = QStringLiteral("CREATE POLICY %1 ON %2 FOR %3")
                          .arg(QLatin1String(policy.name), name, QLatin1String(policy.command));
        if (!policy.use.isEmpty())
            sql += QStringLiteral(" USING (%1)").arg(policy.use);
        if (!policy.check.isEmpty())
            sql += QStringLiteral(" WITH CHECK (%1)").arg(policy.check);
        statements << sql;
    }
    return statements;
}

} // namespace

QStringList companyBoundarySql(const embedded::SchemaRegistry &registry)
{
    // A schema without companies and their staff (a test's own) has no boundary.
    if (!registry.table(QStringLiteral("companies")) || !registry.table(QStringLiteral("company_users")))
        return {};
    QStringList statements = accessSql() + sessionCompaniesSql() + ownerGuardsSql();
    const QString mine = QStringLiteral("(SELECT sorvik_session_companies())");
    const QString owned = QStringLiteral("(SELECT sorvik_session_owned_companies())");
    // A company is its owner's from the moment it is written, before the
    // access trigger has run.
    const QString seen = QStringLiteral("user_id = sorvik_session_user() OR id IN %1").arg(mine);
    statements += policiesSql(QStringLiteral("companies"),
        { { "sorvik_company_read", "SELECT", seen, {} },
            { "sorvik_company_add", "INSERT", {}, QStringLiteral("user_id = sorvik_session_user()") },
            { "sorvik_company_change", "UPDATE", seen, seen },
            { "sorvik_company_remove", "DELETE", seen, {} } });
    const QString member = QStringLiteral("company_id IN %1").arg(mine);
    const QString owner = QStringLiteral("company_id IN %1").arg(owned);
    statements += policiesSql(QStringLiteral("company_users"),
        { { "sorvik_company_read", "SELECT", member, {} }, { "sorvik_company_add", "INSERT", {}, owner },
            { "sorvik_company_change", "UPDATE", member, member },
            { "sorvik_company_remove", "DELETE", member, {} } });
    for (const QString &table : registry.tableNames()) {
        if (table != QLatin1String("companies") && table != QLatin1String("company_users")
            && registry.table(table)->hasColumn(QStringLiteral("company_id")))
            statements += policiesSql(table, { { "sorvik_company", "ALL", member, member } });
    }
    // A stored file belongs to the company its path starts with (a logo is
    // "<company>/logo.png"); one under no company of the session's is
    // neither read nor written.
    const QString file = QStringLiteral("split_part(path, '/', 1) IN %1").arg(mine);
    statements
        += policiesSql(QStringLiteral("sorvik_storage_objects"), { { "sorvik_company", "ALL", file, file } });
    statements += companyListenFunctionSql(true);
    return statements;
}

} // namespace sorvik::backend::postgres
