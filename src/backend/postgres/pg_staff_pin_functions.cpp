#include "backend/postgres/pg_staff_pin_functions.h"

#include "backend/postgres/pg_account_functions.h"

namespace sorvik::backend::postgres {

namespace {

// outcome: 'passed', 'refused' (wrong PIN, or no such member in a company
// of the session), 'locked' (wait_seconds; also for the wrong PIN that
// starts the lock), or 'legacy': the hash was made
// by an older program and only the program can check it; the attempt is
// counted until sorvik_move_staff_pin says the PIN was right. Four digits
// kept from before hashing are checked here and hashed at once.
QString pinSignInSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_staff_pin_sign_in(p_company_id text,
    p_staff_id text, p_pin text)
RETURNS TABLE (outcome text, legacy_hash text, wait_seconds integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
DECLARE
    stored text;
    locked_for integer;
BEGIN
    SELECT m.pin INTO stored FROM company_users m
    WHERE m.id = p_staff_id AND m.company_id = p_company_id
      AND m.company_id IN (SELECT sorvik_session_companies());
    IF NOT FOUND THEN
        RETURN QUERY SELECT 'refused'::text, NULL::text, 0;
        RETURN;
    END IF;
    locked_for := sorvik_attempt_wait('pin', p_staff_id);
    IF locked_for > 0 THEN
        RETURN QUERY SELECT 'locked'::text, NULL::text, locked_for;
        RETURN;
    END IF;
    IF left(stored, 4) = '$2a$' THEN
        IF crypt(p_pin, stored) = stored THEN
            PERFORM sorvik_attempt_passed('pin', p_staff_id);
            RETURN QUERY SELECT 'passed'::text, NULL::text, 0;
            RETURN;
        END IF;
    ELSIF stored ~ '^[0-9]{4}$' THEN
        IF stored = p_pin THEN
            UPDATE company_users SET pin = crypt(p_pin, gen_salt('bf', 10)) WHERE id = p_staff_id;
            PERFORM sorvik_attempt_passed('pin', p_staff_id);
            RETURN QUERY SELECT 'passed'::text, NULL::text, 0;
            RETURN;
        END IF;
    ELSIF coalesce(stored, '') <> '' THEN
        PERFORM sorvik_attempt_failed('pin', p_staff_id);
        RETURN QUERY SELECT 'legacy'::text, stored, 0;
        RETURN;
    END IF;
    PERFORM sorvik_attempt_failed('pin', p_staff_id);
    -- The wrong PIN that starts a lock says so at once.
    locked_for := sorvik_attempt_wait('pin', p_staff_id);
    IF locked_for > 0 THEN
        RETURN QUERY SELECT 'locked'::text, NULL::text, locked_for;
        RETURN;
    END IF;
    RETURN QUERY SELECT 'refused'::text, NULL::text, 0;
END
$fn$)");
}

// The program checked the PIN against the legacy hash it was given: the
// hash becomes pgcrypto's, only while it is still the one checked.
QString movePinSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_move_staff_pin(p_company_id text,
    p_staff_id text, p_legacy_hash text, p_pin text)
RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
BEGIN
    UPDATE company_users SET pin = crypt(p_pin, gen_salt('bf', 10))
    WHERE id = p_staff_id AND company_id = p_company_id AND pin = p_legacy_hash
      AND left(pin, 4) <> '$2a$' AND company_id IN (SELECT sorvik_session_companies());
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    PERFORM sorvik_attempt_passed('pin', p_staff_id);
    RETURN true;
END
$fn$)");
}

// Only the company's owner sets a member's PIN.
QString setPinSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION sorvik_set_staff_pin(p_company_id text,
    p_staff_id text, p_pin text)
RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $fn$
BEGIN
    IF p_pin IS NULL OR p_pin !~ '^[0-9]{4}$' THEN
        RAISE EXCEPTION 'A PIN is four digits.' USING ERRCODE = '23514';
    END IF;
    UPDATE company_users SET pin = crypt(p_pin, gen_salt('bf', 10))
    WHERE id = p_staff_id AND company_id = p_company_id
      AND company_id IN (SELECT sorvik_session_owned_companies());
    RETURN FOUND;
END
$fn$)");
}

} // namespace

QStringList staffPinFunctionsSql()
{
    QStringList statements { pinSignInSql(), movePinSql(), setPinSql() };
    for (const QString &signature : { QStringLiteral("sorvik_staff_pin_sign_in(text, text, text)"),
             QStringLiteral("sorvik_move_staff_pin(text, text, text, text)"),
             QStringLiteral("sorvik_set_staff_pin(text, text, text)") })
        statements += machinesMayCallSql(signature);
    return statements;
}

QString staffPinFunctionsPresentSql()
{
    return QStringLiteral("SELECT count(DISTINCT proname) = 3 FROM pg_proc WHERE proname IN "
                          "('sorvik_staff_pin_sign_in', 'sorvik_move_staff_pin', 'sorvik_set_staff_pin') "
                          "AND pronamespace = current_schema()::regnamespace");
}

} // namespace sorvik::backend::postgres
