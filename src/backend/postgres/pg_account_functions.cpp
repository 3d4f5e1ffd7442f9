#include "backend/postgres/pg_account_functions.h"

#include "backend/embedded_auth/reset_link.h"

namespace sorvik::backend::postgres {

namespace {

// The definer functions resolve names in the tables' schema, then
// pgcrypto's, and temporary objects last, so a session's own temporary
// table can never stand in for the accounts'. Set for the upgrade's
// transaction; `SET search_path FROM CURRENT` keeps it in each function.
QString pinnedSearchPathSql()
{
    return QStringLiteral(
        "SELECT set_config('search_path', concat_ws(', ', quote_ident(current_schema()), "
        "(SELECT quote_ident(n.nspname) FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
        "WHERE e.extname = 'pgcrypto' AND n.nspname <> current_schema()), 'pg_temp'), true)");
}

// The staff PIN's lock-out, applied to every secret: five wrong in a row lock
// the account for 30 s, and each further lock lasts twice as long. Kept by
// subject (an account's id) so that two machines share one count.
QStringList attemptsSql()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sorvik_sign_in_attempts (kind text NOT NULL, "
                       "subject text NOT NULL, failures integer NOT NULL DEFAULT 0, "
                       "lockouts integer NOT NULL DEFAULT 0, locked_until timestamptz, "
                       "PRIMARY KEY (kind, subject))"),
        // Seconds the subject is still locked (0: it may try). Locks the
        // subject's row to the end of the check, so parallel guesses queue.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_attempt_wait(p_kind text, p_subject text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    left_over interval;
BEGIN
    INSERT INTO sorvik_sign_in_attempts (kind, subject) VALUES (p_kind, p_subject) ON CONFLICT DO NOTHING;
    SELECT locked_until - clock_timestamp() INTO left_over FROM sorvik_sign_in_attempts
    WHERE kind = p_kind AND subject = p_subject FOR UPDATE;
    IF left_over > interval '0' THEN
        RETURN ceil(extract(epoch FROM left_over))::integer;
    END IF;
    RETURN 0;
END
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_attempt_failed(p_kind text, p_subject text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
BEGIN
    UPDATE sorvik_sign_in_attempts SET failures = failures + 1 WHERE kind = p_kind AND subject = p_subject;
    UPDATE sorvik_sign_in_attempts
    SET failures = 0, lockouts = lockouts + 1,
        locked_until = clock_timestamp() + interval '30 seconds' * power(2, least(lockouts, 10))
    WHERE kind = p_kind AND subject = p_subject AND failures >= 5;
END
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_attempt_passed(p_kind text, p_subject text)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DELETE FROM sorvik_sign_in_attempts WHERE kind = p_kind AND subject = p_subject
$fn$)"),
    };
}

// Times the machines ask for are kept within the server's own clock: a
// session's access token lasts an hour at most, a reset link too.
QString cappedTimeSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_capped_time(p_asked text, p_longest interval)
RETURNS text LANGUAGE sql STABLE SET search_path FROM CURRENT AS $fn$
SELECT to_char(least(p_asked::timestamptz, clock_timestamp() + p_longest) AT TIME ZONE 'UTC',
               'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')
$fn$)");
}

// The account of an access token whose session has not expired; null for
// any other token.
QString accountOfTokenSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_account_of_token(p_access_token text)
RETURNS text LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT user_id FROM auth_sessions
WHERE access_token_sha256 = encode(sha256(convert_to(p_access_token, 'UTF8')), 'hex')
  AND access_expires_at::timestamptz > now()
$fn$)");
}

// A new session row, the same columns the program writes after a check.
const char *insertSessionSql()
{
    return R"(
    IF p_session_id IS NOT NULL THEN
        INSERT INTO auth_sessions (id, user_id, access_token_hash, access_expires_at, refresh_token_hash,
                                   created_at, access_token_sha256)
        VALUES (p_session_id, u.id, p_access_hash, sorvik_capped_time(p_expires_at, interval '1 hour'),
                p_refresh_hash, p_now, p_access_sha256);
    END IF;)";
}

// The session columns every function that may start a session takes; a
// null p_session_id checks the password only.
const char *sessionParams()
{
    return "p_session_id text, p_access_hash text, p_access_sha256 text, p_expires_at text, "
           "p_refresh_hash text, p_now text";
}

QString signUpSql()
{
    return QStringLiteral(
        R"(CREATE OR REPLACE FUNCTION sorvik_sign_up(p_id text, p_email text, p_email_key text,
    p_password text, %1)
RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    u auth_users%ROWTYPE;
BEGIN
    INSERT INTO auth_users (id, email, email_key, password_hash, created_at, updated_at)
    VALUES (p_id, p_email, p_email_key, crypt(p_password, gen_salt('bf', 10)), p_now, p_now)
    ON CONFLICT (email_key) DO NOTHING
    RETURNING * INTO u;
    IF NOT FOUND THEN
        RETURN false;
    END IF;%2
    RETURN true;
END
$fn$)")
        .arg(QLatin1String(sessionParams()), QLatin1String(insertSessionSql()));
}

// outcome: 'passed' (the session, when given, is started), 'refused'
// (unknown address or wrong password), 'locked' (wait_seconds), or
// 'legacy': the hash was made by an older program and only the program
// can check it; the attempt is counted until sorvik_move_password says
// the password was right.
QString signInSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_sign_in(p_email_key text, p_password text, %1)
RETURNS TABLE (outcome text, user_id text, email text, legacy_hash text, wait_seconds integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    u auth_users%ROWTYPE;
    locked_for integer;
BEGIN
    SELECT * INTO u FROM auth_users WHERE auth_users.email_key = p_email_key;
    IF NOT FOUND THEN
        -- As slow as a wrong password: the time tells nothing of the address.
        PERFORM crypt(p_password, gen_salt('bf', 10));
        RETURN QUERY SELECT 'refused'::text, NULL::text, NULL::text, NULL::text, 0;
        RETURN;
    END IF;
    locked_for := sorvik_attempt_wait('password', u.id);
    IF locked_for > 0 THEN
        RETURN QUERY SELECT 'locked'::text, NULL::text, NULL::text, NULL::text, locked_for;
        RETURN;
    END IF;
    IF left(u.password_hash, 4) <> '$2a$' THEN
        PERFORM sorvik_attempt_failed('password', u.id);
        RETURN QUERY SELECT 'legacy'::text, u.id, u.email, u.password_hash, 0;
        RETURN;
    END IF;
    IF crypt(p_password, u.password_hash) <> u.password_hash THEN
        PERFORM sorvik_attempt_failed('password', u.id);
        RETURN QUERY SELECT 'refused'::text, NULL::text, NULL::text, NULL::text, 0;
        RETURN;
    END IF;
    PERFORM sorvik_attempt_passed('password', u.id);%2
    RETURN QUERY SELECT 'passed'::text, u.id, u.email, NULL::text, 0;
END
$fn$)")
        .arg(QLatin1String(sessionParams()), QLatin1String(insertSessionSql()));
}

// The program checked the password against the legacy hash it was given:
// the hash becomes pgcrypto's, only while it is still the one checked
// (no row when it changed meanwhile).
QString movePasswordSql()
{
    return QStringLiteral(
        R"(CREATE OR REPLACE FUNCTION sorvik_move_password(p_email_key text, p_legacy_hash text,
    p_password text, %1)
RETURNS TABLE (user_id text, email text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    u auth_users%ROWTYPE;
BEGIN
    UPDATE auth_users SET password_hash = crypt(p_password, gen_salt('bf', 10)), updated_at = p_now
    WHERE auth_users.email_key = p_email_key AND password_hash = p_legacy_hash
      AND left(password_hash, 4) <> '$2a$'
    RETURNING * INTO u;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    PERFORM sorvik_attempt_passed('password', u.id);%2
    RETURN QUERY SELECT u.id, u.email;
END
$fn$)")
        .arg(QLatin1String(sessionParams()), QLatin1String(insertSessionSql()));
}

// The account of the session whose access token is given takes a new
// password: 'changed', 'same' (it is the current one), or 'no_session'. A
// change ends the account's other sessions and its unused reset links.
QString setPasswordSql()
{
    return QStringLiteral(
        R"(CREATE OR REPLACE FUNCTION sorvik_set_password(p_access_token text, p_password text,
    p_now text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    u auth_users%ROWTYPE;
BEGIN
    SELECT * INTO u FROM auth_users WHERE id = sorvik_account_of_token(p_access_token) FOR UPDATE;
    IF NOT FOUND THEN
        RETURN 'no_session';
    END IF;
    IF left(u.password_hash, 4) = '$2a$' AND crypt(p_password, u.password_hash) = u.password_hash THEN
        RETURN 'same';
    END IF;
    UPDATE auth_users SET password_hash = crypt(p_password, gen_salt('bf', 10)), updated_at = p_now
    WHERE id = u.id;
    UPDATE sorvik_reset_links SET used_at = clock_timestamp(), link = NULL WHERE user_id = u.id AND used_at IS NULL;
    DELETE FROM auth_sessions WHERE user_id = u.id
      AND access_token_sha256 IS DISTINCT FROM encode(sha256(convert_to(p_access_token, 'UTF8')), 'hex');
    RETURN 'changed';
END
$fn$)");
}

// The account of the session whose access token is given takes a new
// address, after its password: 'changed', 'taken' (another account's),
// 'refused' (a wrong password, counted), 'locked' (wait_seconds) or
// 'no_session'. Nobody else changes an address: the staff entries bound to
// the account stay bound, and an address it takes binds nothing by itself.
// A reset link mailed to the old address no longer opens the account.
QString changeEmailSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_change_email(p_access_token text,
    p_password text, p_email text, p_email_key text, p_now text)
RETURNS TABLE (outcome text, wait_seconds integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    u auth_users%ROWTYPE;
    locked_for integer;
BEGIN
    SELECT * INTO u FROM auth_users WHERE id = sorvik_account_of_token(p_access_token) FOR UPDATE;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'no_session'::text, 0;
        RETURN;
    END IF;
    locked_for := sorvik_attempt_wait('password', u.id);
    IF locked_for > 0 THEN
        RETURN QUERY SELECT 'locked'::text, locked_for;
        RETURN;
    END IF;
    IF left(u.password_hash, 4) <> '$2a$' OR crypt(p_password, u.password_hash) <> u.password_hash THEN
        PERFORM sorvik_attempt_failed('password', u.id);
        RETURN QUERY SELECT 'refused'::text, 0;
        RETURN;
    END IF;
    PERFORM sorvik_attempt_passed('password', u.id);
    IF nullif(btrim(p_email), '') IS NULL OR nullif(p_email_key, '') IS NULL THEN
        RAISE EXCEPTION 'An address is needed.' USING ERRCODE = '23514';
    END IF;
    BEGIN
        UPDATE auth_users SET email = btrim(p_email), email_key = p_email_key, updated_at = p_now
        WHERE id = u.id;
    EXCEPTION WHEN unique_violation THEN
        RETURN QUERY SELECT 'taken'::text, 0;
        RETURN;
    END;
    UPDATE sorvik_reset_links SET used_at = clock_timestamp(), link = NULL WHERE user_id = u.id AND used_at IS NULL;
    RETURN QUERY SELECT 'changed'::text, 0;
END
$fn$)");
}

// A staff entry's one-time link, made by the company's owner for an entry
// that no account is bound to yet, and lasting seven days at most: the
// account that opens it while carrying the entry's address is bound to the
// entry. Only the link's digest is kept; a new link ends the entry's
// earlier ones, and so does a change of the entry's address.
QStringList staffLinksSql()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sorvik_staff_links (token_hash text PRIMARY KEY, "
                       "company_id text NOT NULL, staff_id text NOT NULL, email_key text NOT NULL, "
                       "expires_at timestamptz NOT NULL, used_at timestamptz, "
                       "created_at timestamptz NOT NULL DEFAULT clock_timestamp())"),
        // The entry's address, or none: not the owner's session, or the
        // entry is bound already or has no address.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_add_staff_link(p_access_token text,
    p_company_id text, p_staff_id text, p_token_hash text)
RETURNS text LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    owner text;
    address text;
BEGIN
    owner := sorvik_account_of_token(p_access_token);
    IF owner IS NULL OR NOT EXISTS (SELECT 1 FROM sorvik_company_access
                                    WHERE company_id = p_company_id AND source = 'owner' AND account_id = owner) THEN
        RETURN NULL;
    END IF;
    SELECT email_key INTO address FROM sorvik_company_access
    WHERE company_id = p_company_id AND source = p_staff_id AND account_id IS NULL AND email_key IS NOT NULL;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    UPDATE sorvik_staff_links SET used_at = clock_timestamp() WHERE staff_id = p_staff_id AND used_at IS NULL;
    INSERT INTO sorvik_staff_links (token_hash, company_id, staff_id, email_key, expires_at)
    VALUES (p_token_hash, p_company_id, p_staff_id, address, clock_timestamp() + interval '7 days');
    RETURN address;
END
$fn$)"),
        // outcome: 'passed' (the session's account is bound to the entry
        // of company_id), 'unknown' (no such link, or its entry is gone or
        // has another address now), 'used', 'expired', 'other_account' (the
        // session's account carries another address; the link stays
        // usable) or 'no_session'.
        QStringLiteral(
            R"(CREATE OR REPLACE FUNCTION sorvik_use_staff_link(p_access_token text, p_token_hash text)
RETURNS TABLE (outcome text, company_id text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    account text;
    address text;
    l sorvik_staff_links%ROWTYPE;
    entry_key text;
    entry_account text;
BEGIN
    account := sorvik_account_of_token(p_access_token);
    IF account IS NULL THEN
        RETURN QUERY SELECT 'no_session'::text, NULL::text;
        RETURN;
    END IF;
    SELECT * INTO l FROM sorvik_staff_links WHERE token_hash = p_token_hash FOR UPDATE;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'unknown'::text, NULL::text;
        RETURN;
    END IF;
    IF l.used_at IS NOT NULL THEN
        RETURN QUERY SELECT 'used'::text, NULL::text;
        RETURN;
    END IF;
    IF l.expires_at <= clock_timestamp() THEN
        RETURN QUERY SELECT 'expired'::text, NULL::text;
        RETURN;
    END IF;
    SELECT a.email_key, a.account_id INTO entry_key, entry_account FROM sorvik_company_access a
    WHERE a.company_id = l.company_id AND a.source = l.staff_id FOR UPDATE;
    IF NOT FOUND OR entry_key IS DISTINCT FROM l.email_key THEN
        RETURN QUERY SELECT 'unknown'::text, NULL::text;
        RETURN;
    END IF;
    IF entry_account IS NOT NULL AND entry_account <> account THEN
        RETURN QUERY SELECT 'used'::text, NULL::text;
        RETURN;
    END IF;
    SELECT u.email_key INTO address FROM auth_users u WHERE u.id = account;
    IF address IS DISTINCT FROM l.email_key THEN
        RETURN QUERY SELECT 'other_account'::text, NULL::text;
        RETURN;
    END IF;
    UPDATE sorvik_company_access a SET account_id = account
    WHERE a.company_id = l.company_id AND a.source = l.staff_id;
    UPDATE sorvik_staff_links SET used_at = clock_timestamp() WHERE token_hash = p_token_hash;
    RETURN QUERY SELECT 'passed'::text, l.company_id;
END
$fn$)"),
    };
}

// Sessions are started by the functions that check a secret; these keep
// them for the holder of their tokens: a row is found by its refresh
// token's digest, and its id (a random one no machine can read otherwise)
// renews or ends it.
QStringList sessionFunctionsSql()
{
    return {
        // With its account's address: the machines read no account table.
        QStringLiteral("DROP FUNCTION IF EXISTS sorvik_session_by_refresh(text)"),
        QStringLiteral(R"(CREATE FUNCTION sorvik_session_by_refresh(p_refresh_hash text)
RETURNS TABLE (id text, user_id text, access_token_hash text, access_expires_at text,
    refresh_token_hash text, email text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
SELECT s.id, s.user_id, s.access_token_hash, s.access_expires_at, s.refresh_token_hash, u.email
FROM auth_sessions s JOIN auth_users u ON u.id = s.user_id WHERE s.refresh_token_hash = p_refresh_hash
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_rotate_session(p_id text, p_access_hash text,
    p_access_sha256 text, p_expires_at text, p_refresh_hash text)
RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
BEGIN
    UPDATE auth_sessions SET access_token_hash = p_access_hash,
        access_expires_at = sorvik_capped_time(p_expires_at, interval '1 hour'),
        refresh_token_hash = p_refresh_hash, access_token_sha256 = p_access_sha256
    WHERE id = p_id;
    RETURN FOUND;
END
$fn$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_end_session(p_id text)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DELETE FROM auth_sessions WHERE id = p_id
$fn$)"),
    };
}

// A reset link on the shop's server is made by the server, never by the
// machine that asks for it, and kept for the server's administrator (the
// role that owns the schema and runs the upgrades), who reads the waiting
// ones in sorvik_waiting_reset_links and hands each to its account's owner.
// Only the link's SHA-256 opens it; its text is kept while it waits. The
// asking machine hears the same nothing whether or not the address has an
// account: a row is written either way (one without a link for an unknown
// address), so even the time taken tells nothing.
QStringList resetLinksSql()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sorvik_reset_links (token_sha256 text PRIMARY KEY, "
                       "user_id text REFERENCES auth_users (id) ON DELETE CASCADE, email text, link text, "
                       "asked_at timestamptz NOT NULL DEFAULT clock_timestamp(), "
                       "expires_at timestamptz NOT NULL, used_at timestamptz)"),
        QStringLiteral("CREATE OR REPLACE VIEW sorvik_waiting_reset_links AS "
                       "SELECT email, link, asked_at, expires_at FROM sorvik_reset_links "
                       "WHERE link IS NOT NULL AND used_at IS NULL AND expires_at > clock_timestamp() "
                       "ORDER BY asked_at DESC"),
        // The older way: a link whose token the asking machine made.
        QStringLiteral("DROP FUNCTION IF EXISTS sorvik_add_reset_link(text, text, text, text)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_ask_reset_link(p_email_key text)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    u auth_users%ROWTYPE;
    token text := encode(gen_random_bytes(32), 'hex');
    address bytea;
BEGIN
    DELETE FROM sorvik_reset_links WHERE expires_at < clock_timestamp() - interval '1 day';
    SELECT * INTO u FROM auth_users WHERE auth_users.email_key = p_email_key;
    address := convert_to(u.email, 'UTF8');
    -- The address percent-encoded as the program's own links carry it.
    INSERT INTO sorvik_reset_links (token_sha256, user_id, email, link, expires_at)
    VALUES (encode(sha256(convert_to(token, 'UTF8')), 'hex'), u.id, u.email,
        '%1?token=' || token || '&email=' ||
            (SELECT string_agg(CASE WHEN b BETWEEN 48 AND 57 OR b BETWEEN 65 AND 90 OR b BETWEEN 97 AND 122
                                         OR b IN (45, 46, 95, 126) THEN chr(b)
                                    ELSE '%' || upper(lpad(to_hex(b), 2, '0')) END, '' ORDER BY i)
             FROM (SELECT i, get_byte(address, i) AS b FROM generate_series(0, length(address) - 1) AS i) AS bytes),
        clock_timestamp() + interval '1 hour');
END
$fn$)")
            .arg(QLatin1String(kResetPasswordRedirect)),
    };
}

// outcome: 'passed' (the link is used up and the session started),
// 'unknown', 'used', 'expired' (by the server's clock), or 'other_account'
// (the link names another address than its account's).
QString useResetLinkSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_use_reset_link(p_token_hash text,
    p_email_key text, %1)
RETURNS TABLE (outcome text, user_id text, email text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    t sorvik_reset_links%ROWTYPE;
    u auth_users%ROWTYPE;
BEGIN
    SELECT * INTO t FROM sorvik_reset_links l WHERE l.token_sha256 = p_token_hash AND l.user_id IS NOT NULL
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'unknown'::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    IF t.used_at IS NOT NULL THEN
        RETURN QUERY SELECT 'used'::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    IF t.expires_at <= clock_timestamp() THEN
        RETURN QUERY SELECT 'expired'::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    SELECT * INTO u FROM auth_users WHERE id = t.user_id;
    IF NOT FOUND OR u.email_key <> p_email_key THEN
        RETURN QUERY SELECT 'other_account'::text, NULL::text, NULL::text;
        RETURN;
    END IF;
    UPDATE sorvik_reset_links SET used_at = clock_timestamp(), link = NULL WHERE token_sha256 = p_token_hash;%2
    RETURN QUERY SELECT 'passed'::text, u.id, u.email;
END
$fn$)")
        .arg(QLatin1String(sessionParams()), QLatin1String(insertSessionSql()));
}

QStringList grantFunctionSql(const QString &signature, bool toMachines)
{
    QStringList statements {
        QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(signature),
    };
    if (toMachines)
        statements << QStringLiteral(
            "DO $do$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
            "GRANT EXECUTE ON FUNCTION %2 TO %1; END IF; END $do$")
                          .arg(QLatin1String(kMachinesRole), signature);
    return statements;
}

} // namespace

QStringList machinesMayCallSql(const QString &signature)
{
    return grantFunctionSql(signature, true);
}

QString accountFunctionsPresentSql()
{
    return QStringLiteral(
        "SELECT count(DISTINCT proname) = 12 FROM pg_proc WHERE proname IN "
        "('sorvik_sign_up', 'sorvik_sign_in', 'sorvik_move_password', 'sorvik_set_password', "
        "'sorvik_session_by_refresh', 'sorvik_rotate_session', 'sorvik_end_session', "
        "'sorvik_ask_reset_link', 'sorvik_use_reset_link', 'sorvik_change_email', "
        "'sorvik_add_staff_link', 'sorvik_use_staff_link') "
        "AND pronamespace = current_schema()::regnamespace");
}

QStringList accountFunctionsSql()
{
    QStringList statements { QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto"),
        pinnedSearchPathSql() };
    statements += attemptsSql();
    statements << cappedTimeSql() << accountOfTokenSql();
    statements << signUpSql() << signInSql() << movePasswordSql() << setPasswordSql() << changeEmailSql();
    statements += sessionFunctionsSql();
    statements += resetLinksSql();
    statements << useResetLinkSql();
    statements += staffLinksSql();
    const QString session = QStringLiteral("text, text, text, text, text, text");
    for (const QString &helper : { QStringLiteral("sorvik_attempt_wait(text, text)"),
             QStringLiteral("sorvik_attempt_failed(text, text)"),
             QStringLiteral("sorvik_attempt_passed(text, text)"),
             QStringLiteral("sorvik_capped_time(text, interval)"),
             QStringLiteral("sorvik_account_of_token(text)") })
        statements += grantFunctionSql(helper, false);
    statements
        += grantFunctionSql(QStringLiteral("sorvik_sign_up(text, text, text, text, %1)").arg(session), true);
    statements += grantFunctionSql(QStringLiteral("sorvik_sign_in(text, text, %1)").arg(session), true);
    statements
        += grantFunctionSql(QStringLiteral("sorvik_move_password(text, text, text, %1)").arg(session), true);
    statements += grantFunctionSql(QStringLiteral("sorvik_set_password(text, text, text)"), true);
    statements += grantFunctionSql(QStringLiteral("sorvik_change_email(text, text, text, text, text)"), true);
    for (const QString &signature : { QStringLiteral("sorvik_session_by_refresh(text)"),
             QStringLiteral("sorvik_add_staff_link(text, text, text, text)"),
             QStringLiteral("sorvik_use_staff_link(text, text)"),
             QStringLiteral("sorvik_rotate_session(text, text, text, text, text)"),
             QStringLiteral("sorvik_end_session(text)"), QStringLiteral("sorvik_ask_reset_link(text)"),
             QStringLiteral("sorvik_use_reset_link(text, text, %1)").arg(session) })
        statements += grantFunctionSql(signature, true);
    return statements;
}

QStringList machinesGrantsSql()
{
    // The machines get every table of the schema, then lose what only the
    // definer functions use: the accounts (addresses and password hashes),
    // the sessions and reset links (those waiting for the administrator
    // too), the attempt counts, who may use which company, the staff links,
    // the companies' channels, the schema's version and the staff PINs.
    return { QStringLiteral(R"(DO $do$
DECLARE
    t text;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN
        RETURN;
    END IF;
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO %1', current_schema());
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO %1', current_schema());
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO %1', current_schema());
    REVOKE ALL ON auth_users, auth_sessions, auth_reset_tokens, sorvik_sign_in_attempts FROM %1;
    REVOKE INSERT, UPDATE, DELETE ON sorvik_schema_version FROM %1;
    FOREACH t IN ARRAY ARRAY['sorvik_company_members', 'sorvik_company_access', 'sorvik_staff_links',
                             'sorvik_company_channels', 'sorvik_reset_links',
                             'sorvik_waiting_reset_links'] LOOP
        IF to_regclass(t) IS NOT NULL THEN
            EXECUTE format('REVOKE ALL ON %I FROM %1', t);
        END IF;
    END LOOP;
    IF to_regclass('company_users') IS NOT NULL THEN
        REVOKE SELECT, INSERT, UPDATE, REFERENCES ON company_users FROM %1;
        EXECUTE (SELECT format('GRANT SELECT (%s), INSERT (%s), UPDATE (%s) ON company_users TO %1', c, c, c)
                 FROM (SELECT string_agg(quote_ident(column_name), ', ') AS c
                       FROM information_schema.columns
                       WHERE table_schema = current_schema() AND table_name = 'company_users'
                         AND column_name <> 'pin') AS kept);
    END IF;
END
$do$)")
                 .arg(QLatin1String(kMachinesRole)),
        QStringLiteral("REVOKE ALL ON auth_users, auth_sessions, auth_reset_tokens, sorvik_sign_in_attempts, "
                       "sorvik_staff_links, sorvik_reset_links, sorvik_waiting_reset_links FROM PUBLIC") };
}

} // namespace sorvik::backend::postgres
