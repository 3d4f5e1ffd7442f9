/*
 * Keeps accounts, sessions and password-reset tokens in SQLite tables. An AccountConnection opens
 * and prepares the database, then hands its handle to the store, which closes it at the end. Each
 * store call binds its values to a fresh statement on that one handle and runs to its end without
 * suspending. Lookups give nullopt when no row matches, while several updates read the count of
 * changed rows to learn whether their target existed. Times go in as text through isoUtc and come
 * back through fromIsoUtc.
 */
#include "backend/embedded_auth/sqlite_account_store.h"

#include "backend/backend_error.h"
#include "backend/embedded_auth/sqlite_statement.h"
#include "backend/owner_only_files.h"

#include <utility>

#include <sqlite3.h>

namespace sorvik::backend {

namespace {

// SQLITE_CONSTRAINT is 19, so this matches exactly "sqlite_19". It depends on errors carrying the
// primary result code: an extended one such as 2067 for a unique index would not match.
bool isConstraintFailure(const BackendError &e)
{
    return e.code() == QStringLiteral("sqlite_%1").arg(SQLITE_CONSTRAINT);
}

// Reads by position, so a query must select id, email, password_hash in this order.
StoredUser readUser(const SqliteStatement &st)
{
    return StoredUser { st.text(0), st.text(1), st.bytes(2) };
}

// Expects id, user_id, access_token_hash, access_expires_at, refresh_token_hash in this order;
// column 3 is the one parsed as a time.
StoredSession readSession(const SqliteStatement &st)
{
    return StoredSession { st.text(0), st.text(1), st.text(2), AccountStore::fromIsoUtc(st.text(3)),
        st.text(4) };
}

} // namespace

AccountConnection AccountConnection::open(const QString &databasePath)
{
    // As the business connections: it may open first, on the opening's thread.
    if (const std::optional<QString> link = linkedDatabaseFile(databasePath))
        throw BackendError(QStringLiteral("Could not open the accounts database: %1 is a link").arg(*link),
            QStringLiteral("sqlite_%1").arg(SQLITE_CANTOPEN));
    sqlite3 *db = nullptr;
    const QByteArray path = databasePath.toUtf8();
    // A missing file is created. The full mutex lets the handle be opened on one thread and used
    // on another, and NOFOLLOW makes SQLite itself refuse a symbolic link at the moment of
    // opening.
    const int rc = sqlite3_open_v2(path.constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite usually gives a handle even when opening fails, and it must still be closed. Owning
    // it before the result is checked means each throw below closes it.
    AccountConnection opened(db);
    if (rc != SQLITE_OK) {
        // The handle is null only when SQLite could not allocate it, and then there is no
        // connection to ask for a message.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        throw BackendError(QStringLiteral("Could not open the accounts database: %1").arg(message),
            QStringLiteral("sqlite_%1").arg(rc));
    }
    // Before the first write creates the WAL files, which take its mode.
    restrictToOwner(databasePath);
    // The business connection works on the same file: wait for its locks
    // instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // Foreign keys and the synchronous level are settings of the connection, not of the file, so
    // they have to be set at each opening.
    sqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    // Runs at every opening, so the SQL has to tolerate tables that already exist.
    sqliteExec(db, accountTablesSql());
    return opened;
}

AccountConnection::AccountConnection(sqlite3 *db)
    : m_db(db)
{
}

// The source is left with null, which sqlite3_close accepts as a no-op, so the handle is closed
// once.
AccountConnection::AccountConnection(AccountConnection &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
{
}

AccountConnection &AccountConnection::operator=(AccountConnection &&other) noexcept
{
    // Without this check a self-move would close the very handle it is meant to keep.
    if (this != &other) {
        sqlite3_close(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

AccountConnection::~AccountConnection()
{
    sqlite3_close(m_db);
}

sqlite3 *AccountConnection::release()
{
    return std::exchange(m_db, nullptr);
}

SqliteAccountStore::SqliteAccountStore(const QString &databasePath)
    : SqliteAccountStore(AccountConnection::open(databasePath))
{
}

// Once released, the parameter holds null and its destructor leaves the store's handle open.
SqliteAccountStore::SqliteAccountStore(AccountConnection connection)
    : m_db(connection.release())
{
}

SqliteAccountStore::~SqliteAccountStore()
{
    sqlite3_close(m_db);
}

bool SqliteAccountStore::isStoreFailure(const BackendError &error) const
{
    return error.code().startsWith(QLatin1String("sqlite_"));
}

// The search goes through emailKey, the same function that insertUser and updateEmail store with;
// changing it would orphan the keys already saved.
QCoro::Task<std::optional<StoredUser>> SqliteAccountStore::userByEmail(QString email)
{
    SqliteStatement st(m_db, "SELECT id, email, password_hash FROM auth_users WHERE email_key = ?1");
    st.bind(1, emailKey(email));
    if (!st.step())
        co_return std::nullopt;
    co_return readUser(st);
}

QCoro::Task<std::optional<StoredUser>> SqliteAccountStore::userById(QString id)
{
    SqliteStatement st(m_db, "SELECT id, email, password_hash FROM auth_users WHERE id = ?1");
    st.bind(1, id);
    if (!st.step())
        co_return std::nullopt;
    co_return readUser(st);
}

// Gives false when a constraint refuses the row, such as an address already taken; other failures
// are thrown on. The address is stored trimmed beside its key, and ?5 fills both created_at and
// updated_at.
QCoro::Task<bool> SqliteAccountStore::insertUser(StoredUser user, QDateTime now)
{
    SqliteStatement st(m_db,
        "INSERT INTO auth_users (id, email, email_key, password_hash, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    st.bind(1, user.id)
        .bind(2, user.email.trimmed())
        .bind(3, emailKey(user.email))
        .bind(4, user.passwordHash)
        .bind(5, isoUtc(now));
    try {
        st.run();
    } catch (const BackendError &e) {
        if (isConstraintFailure(e))
            co_return false;
        throw;
    }
    co_return true;
}

QCoro::Task<void> SqliteAccountStore::updatePasswordHash(QString userId, QByteArray hash, QDateTime now)
{
    SqliteStatement st(m_db, "UPDATE auth_users SET password_hash = ?2, updated_at = ?3 WHERE id = ?1");
    st.bind(1, userId).bind(2, hash).bind(3, isoUtc(now));
    // An unknown id changes 0 rows, which is reported instead of losing the new hash silently.
    if (st.run() != 1)
        throw userNotFound();
    co_return;
}

// Two different refusals: false when a constraint rejects the new address, an exception when the
// account does not exist.
QCoro::Task<bool> SqliteAccountStore::updateEmail(QString userId, QString email, QDateTime now)
{
    SqliteStatement st(
        m_db, "UPDATE auth_users SET email = ?2, email_key = ?3, updated_at = ?4 WHERE id = ?1");
    st.bind(1, userId).bind(2, email.trimmed()).bind(3, emailKey(email)).bind(4, isoUtc(now));
    int changed = 0;
    try {
        changed = st.run();
    } catch (const BackendError &e) {
        if (isConstraintFailure(e))
            co_return false;
        throw;
    }
    if (changed != 1)
        throw userNotFound();
    co_return true;
}

QCoro::Task<void> SqliteAccountStore::insertSession(StoredSession session, QDateTime now)
{
    SqliteStatement st(m_db,
        "INSERT INTO auth_sessions (id, user_id, access_token_hash, access_expires_at,"
        " refresh_token_hash, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, session.id)
        .bind(2, session.userId)
        .bind(3, session.accessTokenHash)
        .bind(4, isoUtc(session.accessExpiresAt))
        .bind(5, session.refreshTokenHash)
        .bind(6, isoUtc(now));
    st.run();
    co_return;
}

QCoro::Task<std::optional<StoredSession>> SqliteAccountStore::sessionByRefreshHash(QString refreshHash)
{
    SqliteStatement st(m_db,
        "SELECT id, user_id, access_token_hash, access_expires_at, refresh_token_hash"
        " FROM auth_sessions WHERE refresh_token_hash = ?1");
    st.bind(1, refreshHash);
    if (!st.step())
        co_return std::nullopt;
    co_return readSession(st);
}

// Replaces both digests in the same row, keeping its id and user, so the previous refresh digest
// no longer finds the session. Zero changed rows means the session was deleted in the meantime.
QCoro::Task<void> SqliteAccountStore::rotateSession(StoredSession session)
{
    SqliteStatement st(m_db,
        "UPDATE auth_sessions SET access_token_hash = ?2, access_expires_at = ?3,"
        " refresh_token_hash = ?4 WHERE id = ?1");
    st.bind(1, session.id)
        .bind(2, session.accessTokenHash)
        .bind(3, isoUtc(session.accessExpiresAt))
        .bind(4, session.refreshTokenHash);
    if (st.run() != 1)
        throw refreshTokenNotFound();
    co_return;
}

QCoro::Task<void> SqliteAccountStore::deleteSession(QString sessionId)
{
    SqliteStatement st(m_db, "DELETE FROM auth_sessions WHERE id = ?1");
    st.bind(1, sessionId);
    // The count is ignored: ending a session that is already gone is not an error.
    st.run();
    co_return;
}

// When the kept id matches none of the user's sessions, all of them are deleted.
QCoro::Task<void> SqliteAccountStore::deleteSessionsOfUserExcept(QString userId, QString keptSessionId)
{
    SqliteStatement st(m_db, "DELETE FROM auth_sessions WHERE user_id = ?1 AND id <> ?2");
    st.bind(1, userId).bind(2, keptSessionId);
    st.run();
    co_return;
}

QCoro::Task<void> SqliteAccountStore::insertResetToken(
    QString tokenHash, QString userId, QDateTime expiresAt, QDateTime now)
{
    SqliteStatement st(m_db,
        "INSERT INTO auth_reset_tokens (token_hash, user_id, expires_at, created_at)"
        " VALUES (?1, ?2, ?3, ?4)");
    st.bind(1, tokenHash).bind(2, userId).bind(3, isoUtc(expiresAt)).bind(4, isoUtc(now));
    st.run();
    co_return;
}

// Used and expired tokens are returned too, with the expiry and a used flag that is true once
// used_at is set, so the caller can tell the cases apart.
QCoro::Task<std::optional<StoredResetToken>> SqliteAccountStore::resetToken(QString tokenHash)
{
    SqliteStatement st(
        m_db, "SELECT user_id, expires_at, used_at FROM auth_reset_tokens WHERE token_hash = ?1");
    st.bind(1, tokenHash);
    if (!st.step())
        co_return std::nullopt;
    co_return StoredResetToken { st.text(0), fromIsoUtc(st.text(1)), !st.isNull(2) };
}

// Test and mark happen in one UPDATE, so a token can be consumed only once: the first call changes
// 1 row and gives true, a second changes 0 and gives false. An unknown token also gives false, and
// expiry is not compared here.
QCoro::Task<bool> SqliteAccountStore::consumeResetToken(QString tokenHash, QDateTime now)
{
    SqliteStatement st(
        m_db, "UPDATE auth_reset_tokens SET used_at = ?2 WHERE token_hash = ?1 AND used_at IS NULL");
    st.bind(1, tokenHash).bind(2, isoUtc(now));
    co_return st.run() == 1;
}

// Marks the user's open tokens as used instead of deleting them, so resetToken still finds them.
// Those used earlier keep their original time.
QCoro::Task<void> SqliteAccountStore::invalidateResetTokensOf(QString userId, QDateTime now)
{
    SqliteStatement st(
        m_db, "UPDATE auth_reset_tokens SET used_at = ?2 WHERE user_id = ?1 AND used_at IS NULL");
    st.bind(1, userId).bind(2, isoUtc(now));
    st.run();
    co_return;
}

} // namespace sorvik::backend
