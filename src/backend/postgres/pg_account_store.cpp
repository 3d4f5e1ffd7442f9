/*
 * Turns the store's calls into SQL for the shop's PostgreSQL server, mostly one function call
 * each, and turns the text that comes back into the store's result types. Every method that needs
 * the server goes through run(), which makes sure of the tables and functions before the first
 * statement; createTables() and createFunctions() use the connection directly, since run() would
 * lead back into them. Reads and writes that the server keeps to itself throw "not_supported"
 * without touching the connection. A refusal usually comes back as an outcome word in a result
 * row, while a failed statement comes as a BackendError with the server's code.
 */
#include "backend/postgres/pg_account_store.h"

#include "backend/embedded_auth/auth_crypto.h"
#include "backend/postgres/pg_account_functions.h"
#include "backend/postgres/pg_company_boundary.h"
#include "backend/postgres/pg_schema_sql.h"

#include <exception>

namespace sorvik::backend::postgres {

namespace {

// Not the schema steps' lock: the two may be taken one inside the other.
const QString kTablesLock = QStringLiteral("SELECT pg_advisory_lock(7309261521)");
// The number has to equal the one in kTablesLock. The lock belongs to the session and not to a
// transaction, so neither COMMIT nor ROLLBACK lets go of it.
const QString kTablesUnlock = QStringLiteral("SELECT pg_advisory_unlock(7309261521)");

// Wraps a value for PgParams, where std::nullopt stands for SQL null. The result always holds a
// value, so an empty string is not turned into std::nullopt here.
std::optional<QByteArray> text(const QString &value)
{
    return value.toUtf8();
}

// 23505 is PostgreSQL's SQLSTATE for a unique key that is already taken.
bool isUniqueViolation(const BackendError &error)
{
    return error.code() == QLatin1String("23505");
}

// The hash stays on the server: the machines may not read it.
StoredUser readUser(const PgResult &result)
{
    // Needs a row whose first two columns are the id and the address, in that order; the caller
    // has to rule out an empty result first.
    return StoredUser { result.text(0, 0), result.text(0, 1), QByteArray() };
}

// The session columns the account functions take, after their own values;
// a missing session leaves them null (a check only).
PgParams withSession(PgParams params, const std::optional<StoredSession> &session, const QDateTime &now)
{
    // Adds six values, in the order the functions declare them. checkPassword brings two of its
    // own, so the session fills $3 to $7 and the time is $8; insertUserWithPassword brings four,
    // so the time is $10. A value added here shifts the numbering of every statement that uses
    // this helper.
    if (session) {
        params << text(session->id) << text(session->accessTokenHash) << text(session->serverTokenDigest)
               << text(AccountStore::isoUtc(session->accessExpiresAt)) << text(session->refreshTokenHash);
    } else {
        // Five nulls, one for each session value above, so that the time keeps its place at the
        // end.
        params << std::nullopt << std::nullopt << std::nullopt << std::nullopt << std::nullopt;
    }
    params << text(AccountStore::isoUtc(now));
    return params;
}

// The code is deliberately not five characters long, so isStoreFailure does not take this for an
// error of the server.
BackendError accountsReadThroughFunctions()
{
    return BackendError(QStringLiteral("The server's accounts are read and changed through its functions"),
        QStringLiteral("not_supported"));
}

BackendError sessionsStartOnTheServer()
{
    return BackendError(QStringLiteral("Sessions and reset links are kept by the server's functions"),
        QStringLiteral("not_supported"));
}

// Reads the last word of the command tag: "UPDATE 1" gives 1 and "UPDATE 0" gives 0. A tag that
// ends in no number gives 0 too.
int affectedRows(const PgResult &result)
{
    // "UPDATE n" / "DELETE n"
    return result.commandStatus().split(' ').last().toInt();
}

} // namespace

PgAccountStore::PgAccountStore(QString conninfo)
    : m_connection(std::move(conninfo))
{
}

bool PgAccountStore::isStoreFailure(const BackendError &error) const
{
    // A SQLSTATE has exactly five characters, such as 23505. The codes thrown in this class are
    // longer ("not_supported" has 13, "session_not_found" has 17), so the length alone tells them
    // apart; a new code of five characters would be mistaken for a server failure.
    return error.code().size() == 5;
}

QCoro::Task<void> PgAccountStore::createTables()
{
    // Two machines starting together wait for each other here.
    co_await m_connection.exec(kTablesLock);
    // C++ allows no co_await inside a catch block, so the failure is kept here and thrown again
    // once the unlock below has been awaited.
    std::exception_ptr failure;
    try {
        // The column step comes second because it alters auth_sessions, which has to exist by
        // then. It stands outside createdWhenMissing and checks for itself, so tables made earlier
        // without the column get it as well.
        const QString tables
            = createdWhenMissing(QStringLiteral("auth_reset_tokens"), QString::fromLatin1(accountTablesSql()))
            + u';' + serverSessionColumnSql();
        co_await m_connection.exec(tables);
        // A database whose schema this program never upgraded (the
        // accounts alone) gets the functions that check passwords here.
        const QString readFunctions = accountFunctionsPresentSql();
        // The answer is a boolean in text form, "t" for true. The check runs under the lock, so a
        // machine that waited finds the functions the first one made and does not make them again.
        const PgResult present = co_await m_connection.exec(readFunctions);
        if (present.text(0, 0) != QLatin1String("t"))
            co_await createFunctions();
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike: a lock left behind would keep other machines waiting
    // for as long as this session lives. An error here is dropped so that it does not hide the
    // first failure.
    try {
        co_await m_connection.exec(kTablesUnlock);
    } catch (const BackendError &) {
        // A lost session lets go of its lock by itself.
    }
    if (failure)
        std::rethrow_exception(failure);
    // Reached only when every step passed. After a failure the flag stays false, and the next
    // run() goes through all the steps again.
    m_tablesReady = true;
}

// Called by createTables while it holds the lock. One transaction covers all the statements, so a
// failure halfway leaves no functions without their grants.
QCoro::Task<void> PgAccountStore::createFunctions()
{
    const QString begin = QStringLiteral("BEGIN");
    co_await m_connection.exec(begin);
    std::exception_ptr failure;
    try {
        // The order matters: the grants come last, once the functions they may name exist.
        for (const QString &statement : accountFunctionsSql() + machinesGrantsSql())
            co_await m_connection.exec(statement);
        const QString commit = QStringLiteral("COMMIT");
        co_await m_connection.exec(commit);
    } catch (...) {
        failure = std::current_exception();
    }
    // Without the ROLLBACK the session would stay in an aborted transaction, in which the server
    // refuses further statements, createTables' unlock among them. It stands outside the catch
    // block because it has to be awaited.
    if (failure) {
        try {
            const QString rollback = QStringLiteral("ROLLBACK");
            co_await m_connection.exec(rollback);
        } catch (const BackendError &) {
            // ROLLBACK fails only when the link does, which closes it: the
            // server rolls back a transaction whose session went, and the
            // first failure is the one reported.
        }
        std::rethrow_exception(failure);
    }
}

// Takes its arguments by value, so that they live in the coroutine's frame while it waits on the
// network.
QCoro::Task<PgResult> PgAccountStore::run(QString sql, PgParams params)
{
    if (!m_tablesReady)
        co_await createTables();
    PgResult result = co_await m_connection.run(sql, params);
    co_return result;
}

// No machine reads the accounts' table: an account is read with its
// session (sessionByRefreshHash) or from the function that checked it.
QCoro::Task<std::optional<StoredUser>> PgAccountStore::userByEmail(QString)
{
    throw accountsReadThroughFunctions();
    // Never reached, but it makes the function a coroutine: the exception then arrives where the
    // task is awaited instead of at the call. The other methods that only throw end the same way.
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoredUser>> PgAccountStore::userById(QString)
{
    throw accountsReadThroughFunctions();
    co_return std::nullopt;
}

QCoro::Task<bool> PgAccountStore::insertUser(StoredUser user, QDateTime now)
{
    const QString sql
        = QStringLiteral("INSERT INTO auth_users (id, email, email_key, password_hash, created_at,"
                         " updated_at) VALUES ($1, $2, $3, $4, $5, $5)");
    PgParams params { text(user.id), text(user.email.trimmed()), text(emailKey(user.email)),
        user.passwordHash, text(isoUtc(now)) };
    try {
        co_await run(sql, params);
    } catch (const BackendError &error) {
        // A unique key already taken is an expected answer and becomes false; every other error
        // goes on to the caller.
        if (!isUniqueViolation(error))
            throw;
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> PgAccountStore::updatePasswordHash(QString userId, QByteArray hash, QDateTime now)
{
    const QString sql
        = QStringLiteral("UPDATE auth_users SET password_hash = $2, updated_at = $3 WHERE id = $1");
    PgParams params { text(userId), hash, text(isoUtc(now)) };
    const PgResult result = co_await run(sql, params);
    // An UPDATE that matches no row is no error to the server, so an unknown id shows only in the
    // count.
    if (affectedRows(result) != 1)
        throw userNotFound();
}

// An address changes only through sorvik_change_email, with the session
// and the password (changeEmailWithPassword).
QCoro::Task<bool> PgAccountStore::updateEmail(QString, QString, QDateTime)
{
    throw accountsReadThroughFunctions();
    co_return false;
}

QCoro::Task<AddressChange> PgAccountStore::changeEmailWithPassword(
    QString accessToken, QString password, QString email, QDateTime now)
{
    const QString sql
        = QStringLiteral("SELECT outcome, wait_seconds FROM sorvik_change_email($1, $2, $3, $4, $5)");
    PgParams params { text(accessToken), text(password), text(email.trimmed()), text(emailKey(email)),
        text(isoUtc(now)) };
    const PgResult result = co_await run(sql, params);
    const QString outcome = result.text(0, 0);
    // An outcome word that is not listed below leaves the default of AddressChange in place, so a
    // new word in the server's function needs a branch here.
    AddressChange change;
    if (outcome == QLatin1String("changed"))
        change.outcome = AddressChange::Outcome::Changed;
    else if (outcome == QLatin1String("taken"))
        change.outcome = AddressChange::Outcome::Taken;
    else if (outcome == QLatin1String("refused"))
        change.outcome = AddressChange::Outcome::WrongPassword;
    else if (outcome == QLatin1String("locked"))
        change.outcome = AddressChange::Outcome::Locked;
    change.waitSeconds = result.text(0, 1).toInt();
    co_return change;
}

QCoro::Task<bool> PgAccountStore::insertUserWithPassword(
    StoredUser user, QString password, std::optional<StoredSession> session, QDateTime now)
{
    const QString sql = QStringLiteral("SELECT sorvik_sign_up($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)");
    // The address goes twice: trimmed, as it is to be kept, and as the key that accounts are
    // matched by.
    PgParams params { text(user.id), text(user.email.trimmed()), text(emailKey(user.email)), text(password) };
    const PgResult result = co_await run(sql, withSession(params, session, now));
    co_return result.text(0, 0) == QLatin1String("t");
}

QCoro::Task<PasswordCheck> PgAccountStore::checkPassword(
    QString email, QString password, std::optional<StoredSession> session, QDateTime now)
{
    const QString sql = QStringLiteral("SELECT outcome, user_id, email, legacy_hash, wait_seconds"
                                       " FROM sorvik_sign_in($1, $2, $3, $4, $5, $6, $7, $8)");
    PgParams params { text(emailKey(email)), text(password) };
    const PgResult result = co_await run(sql, withSession(params, session, now));
    // As in changeEmailWithPassword, an unlisted outcome leaves the default of PasswordCheck.
    PasswordCheck check;
    const QString outcome = result.text(0, 0);
    if (outcome == QLatin1String("passed"))
        check.outcome = PasswordCheck::Outcome::Passed;
    else if (outcome == QLatin1String("legacy"))
        check.outcome = PasswordCheck::Outcome::Legacy;
    else if (outcome == QLatin1String("locked"))
        check.outcome = PasswordCheck::Outcome::Locked;
    // Filled in whatever the outcome, so the outcome has to be looked at before the user. The hash
    // comes from the legacy_hash column, and moveLegacyPassword takes such a hash back to the
    // server together with the password.
    check.user = StoredUser { result.text(0, 1), result.text(0, 2), result.bytes(0, 3) };
    check.waitSeconds = result.text(0, 4).toInt();
    co_return check;
}

QCoro::Task<std::optional<StoredUser>> PgAccountStore::moveLegacyPassword(QString email,
    QByteArray legacyHash, QString password, std::optional<StoredSession> session, QDateTime now)
{
    const QString sql = QStringLiteral(
        "SELECT user_id, email FROM sorvik_move_password($1, $2, $3, $4, $5, $6, $7, $8, $9)");
    PgParams params { text(emailKey(email)), legacyHash, text(password) };
    const PgResult result = co_await run(sql, withSession(params, session, now));
    // No row means that the password was not moved; it is reported as an empty result, not as an
    // error.
    if (result.rows() == 0)
        co_return std::nullopt;
    co_return readUser(result);
}

QCoro::Task<bool> PgAccountStore::setPassword(QString accessToken, QString password, QDateTime now)
{
    const QString sql = QStringLiteral("SELECT sorvik_set_password($1, $2, $3)");
    PgParams params { text(accessToken), text(password), text(isoUtc(now)) };
    const PgResult result = co_await run(sql, params);
    const QString outcome = result.text(0, 0);
    // Three answers are told apart: a missing session throws, "changed" gives true, and any other
    // word gives false.
    if (outcome == QLatin1String("no_session"))
        throw BackendError(QStringLiteral("Auth session missing!"), QStringLiteral("session_not_found"));
    co_return outcome == QLatin1String("changed");
}

// The machines may not write the sessions and reset links: the definer
// functions do, for the holders of their tokens. A session starts only with
// a check (sign-up, sign-in, a reset link), never on its own.
QCoro::Task<void> PgAccountStore::insertSession(StoredSession, QDateTime)
{
    throw sessionsStartOnTheServer();
    co_return;
}

QCoro::Task<std::optional<StoredSession>> PgAccountStore::sessionByRefreshHash(QString refreshHash)
{
    const QString sql = QStringLiteral("SELECT id, user_id, access_token_hash, access_expires_at,"
                                       " refresh_token_hash, email FROM sorvik_session_by_refresh($1)");
    PgParams params { text(refreshHash) };
    const PgResult result = co_await run(sql, params);
    if (result.rows() == 0)
        co_return std::nullopt;
    // The query does not return the server's token digest, so it is not set here; rotateSession
    // sends that field and relies on its caller for it.
    StoredSession session { result.text(0, 0), result.text(0, 1), result.text(0, 2),
        fromIsoUtc(result.text(0, 3)), result.text(0, 4) };
    session.userEmail = result.text(0, 5);
    co_return session;
}

QCoro::Task<void> PgAccountStore::rotateSession(StoredSession session)
{
    const QString sql = QStringLiteral("SELECT sorvik_rotate_session($1, $2, $3, $4, $5)");
    PgParams params { text(session.id), text(session.accessTokenHash), text(session.serverTokenDigest),
        text(isoUtc(session.accessExpiresAt)), text(session.refreshTokenHash) };
    const PgResult result = co_await run(sql, params);
    // Any answer but "t" means the session was not rotated, and the caller gets the same error as
    // for an unknown refresh token.
    if (result.text(0, 0) != QLatin1String("t"))
        throw refreshTokenNotFound();
}

QCoro::Task<void> PgAccountStore::deleteSession(QString sessionId)
{
    const QString sql = QStringLiteral("SELECT sorvik_end_session($1)");
    PgParams params { text(sessionId) };
    // The answer is not read, so only an error raised by the server or the connection reaches the
    // caller.
    co_await run(sql, params);
}

QCoro::Task<void> PgAccountStore::deleteSessionsOfUserExcept(QString, QString)
{
    // Only after a password change, whose function ended them already.
    co_return;
}

QCoro::Task<void> PgAccountStore::insertResetToken(QString, QString, QDateTime, QDateTime)
{
    throw sessionsStartOnTheServer();
    co_return;
}

QCoro::Task<std::optional<StoredUser>> PgAccountStore::addResetLink(QString, QString, QDateTime, QDateTime)
{
    throw sessionsStartOnTheServer();
    co_return std::nullopt;
}

QCoro::Task<void> PgAccountStore::askForResetLink(QString email)
{
    const QString sql = QStringLiteral("SELECT sorvik_ask_reset_link($1)");
    PgParams params { text(emailKey(email)) };
    // The answer is dropped on purpose: the caller gets no word from it on whether the address has
    // an account.
    co_await run(sql, params);
}

QCoro::Task<std::optional<QString>> PgAccountStore::addStaffLink(
    QString accessToken, QString companyId, QString staffId, QString tokenHash)
{
    const QString sql = QStringLiteral("SELECT sorvik_add_staff_link($1, $2, $3, $4)");
    PgParams params { text(accessToken), text(companyId), text(staffId), text(tokenHash) };
    const PgResult result = co_await run(sql, params);
    // A plain function in a SELECT gives one row even when it returns null, so the row count alone
    // would not show a refusal.
    if (result.rows() == 0 || result.isNull(0, 0))
        co_return std::nullopt;
    co_return result.text(0, 0);
}

QCoro::Task<StaffLinkUse> PgAccountStore::useStaffLink(QString accessToken, QString tokenHash)
{
    const QString sql = QStringLiteral("SELECT outcome, company_id FROM sorvik_use_staff_link($1, $2)");
    PgParams params { text(accessToken), text(tokenHash) };
    const PgResult result = co_await run(sql, params);
    const QString outcome = result.text(0, 0);
    StaffLinkUse use;
    // The company is passed on only with "passed"; the other outcomes leave it at its default, and
    // an unlisted word leaves the outcome at its default too.
    if (outcome == QLatin1String("passed"))
        use = StaffLinkUse { StaffLinkUse::Outcome::Passed, result.text(0, 1) };
    else if (outcome == QLatin1String("used"))
        use.outcome = StaffLinkUse::Outcome::Used;
    else if (outcome == QLatin1String("expired"))
        use.outcome = StaffLinkUse::Outcome::Expired;
    else if (outcome == QLatin1String("other_account"))
        use.outcome = StaffLinkUse::Outcome::OtherAccount;
    else if (outcome == QLatin1String("no_session"))
        use.outcome = StaffLinkUse::Outcome::NoSession;
    co_return use;
}

QCoro::Task<std::optional<StoredResetToken>> PgAccountStore::resetToken(QString)
{
    throw sessionsStartOnTheServer();
    co_return std::nullopt;
}

QCoro::Task<bool> PgAccountStore::consumeResetToken(QString, QDateTime)
{
    throw sessionsStartOnTheServer();
    co_return false;
}

QCoro::Task<void> PgAccountStore::invalidateResetTokensOf(QString, QDateTime)
{
    // Only after a password change, whose function ended them already.
    co_return;
}

QCoro::Task<ResetLinkUse> PgAccountStore::useResetLink(
    QString token, QString email, StoredSession session, QDateTime now)
{
    const QString sql = QStringLiteral(
        "SELECT outcome, user_id, email FROM sorvik_use_reset_link($1, $2, $3, $4, $5, $6, $7, $8)");
    // Takes the token itself and sends only its digest, unlike useStaffLink, whose caller has
    // hashed it already. The session is not optional here, so withSession never fills in nulls for
    // it.
    PgParams params { text(auth_crypto::serverTokenDigest(token)), text(emailKey(email)) };
    const PgResult result = co_await run(sql, withSession(params, session, now));
    const QString outcome = result.text(0, 0);
    ResetLinkUse use;
    // Only a link that passed gives an account, and its hash stays empty, as in readUser.
    if (outcome == QLatin1String("passed"))
        use = ResetLinkUse { ResetLinkUse::Outcome::Passed,
            StoredUser { result.text(0, 1), result.text(0, 2), {} } };
    else if (outcome == QLatin1String("used"))
        use.outcome = ResetLinkUse::Outcome::Used;
    else if (outcome == QLatin1String("expired"))
        use.outcome = ResetLinkUse::Outcome::Expired;
    else if (outcome == QLatin1String("other_account"))
        use.outcome = ResetLinkUse::Outcome::OtherAccount;
    co_return use;
}

} // namespace sorvik::backend::postgres
