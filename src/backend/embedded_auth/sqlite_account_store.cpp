#include "backend/embedded_auth/auth_store.h"

#include "backend/backend_error.h"
#include "backend/embedded_auth/sqlite_statement.h"
#include "backend/owner_only_files.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace sorvik::backend {

namespace {

QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime fromIsoUtc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.toUTC();
}

bool isConstraintFailure(const BackendError &e)
{
    return e.code() == QStringLiteral("sqlite_%1").arg(SQLITE_CONSTRAINT);
}

StoredUser readUser(const SqliteStatement &st)
{
    return StoredUser{st.text(0), st.text(1), st.bytes(2)};
}

StoredSession readSession(const SqliteStatement &st)
{
    return StoredSession{st.text(0), st.text(1), st.text(2), fromIsoUtc(st.text(3)), st.text(4)};
}

} // namespace

AuthStore::AuthStore(const QString &databasePath)
{
    const QByteArray path = databasePath.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw BackendError(QStringLiteral("Could not open the accounts database: %1").arg(message),
                           QStringLiteral("sqlite_%1").arg(rc));
    }
    // Before the first write creates the WAL files, which take its mode.
    if (QFileInfo(databasePath).isFile())
        restrictToOwner(databasePath);
    // The business connection works on the same file: wait for its locks
    // instead of failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    try {
        sqliteExec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        createTables();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

AuthStore::~AuthStore()
{
    sqlite3_close(m_db);
}

void AuthStore::createTables()
{
    sqliteExec(m_db,
               "CREATE TABLE IF NOT EXISTS auth_users ("
               " id TEXT PRIMARY KEY,"
               " email TEXT NOT NULL,"
               " email_key TEXT NOT NULL UNIQUE,"
               " password_hash TEXT NOT NULL,"
               " created_at TEXT NOT NULL,"
               " updated_at TEXT NOT NULL);"
               "CREATE TABLE IF NOT EXISTS auth_sessions ("
               " id TEXT PRIMARY KEY,"
               " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
               " access_token_hash TEXT NOT NULL,"
               " access_expires_at TEXT NOT NULL,"
               " refresh_token_hash TEXT NOT NULL UNIQUE,"
               " created_at TEXT NOT NULL);"
               "CREATE TABLE IF NOT EXISTS auth_reset_tokens ("
               " token_hash TEXT PRIMARY KEY,"
               " user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
               " expires_at TEXT NOT NULL,"
               " used_at TEXT,"
               " created_at TEXT NOT NULL);");
}

QString AuthStore::emailKey(const QString &email)
{
    return email.trimmed().toCaseFolded();
}

std::optional<StoredUser> AuthStore::userByEmail(const QString &email)
{
    SqliteStatement st(m_db, "SELECT id, email, password_hash FROM auth_users WHERE email_key = ?1");
    st.bind(1, emailKey(email));
    if (!st.step())
        return std::nullopt;
    return readUser(st);
}

std::optional<StoredUser> AuthStore::userById(const QString &id)
{
    SqliteStatement st(m_db, "SELECT id, email, password_hash FROM auth_users WHERE id = ?1");
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return readUser(st);
}

bool AuthStore::insertUser(const StoredUser &user, const QDateTime &now)
{
    SqliteStatement st(m_db,
                       "INSERT INTO auth_users (id, email, email_key, password_hash, created_at, updated_at)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    st.bind(1, user.id).bind(2, user.email.trimmed()).bind(3, emailKey(user.email)).bind(4, user.passwordHash).bind(5, isoUtc(now));
    try {
        st.run();
    } catch (const BackendError &e) {
        if (isConstraintFailure(e))
            return false;
        throw;
    }
    return true;
}

void AuthStore::updatePasswordHash(const QString &userId, const QByteArray &hash, const QDateTime &now)
{
    SqliteStatement st(m_db, "UPDATE auth_users SET password_hash = ?2, updated_at = ?3 WHERE id = ?1");
    st.bind(1, userId).bind(2, hash).bind(3, isoUtc(now));
    if (st.run() != 1)
        throw BackendError(QStringLiteral("User not found"), QStringLiteral("user_not_found"));
}

bool AuthStore::updateEmail(const QString &userId, const QString &email, const QDateTime &now)
{
    SqliteStatement st(m_db, "UPDATE auth_users SET email = ?2, email_key = ?3, updated_at = ?4 WHERE id = ?1");
    st.bind(1, userId).bind(2, email.trimmed()).bind(3, emailKey(email)).bind(4, isoUtc(now));
    int changed = 0;
    try {
        changed = st.run();
    } catch (const BackendError &e) {
        if (isConstraintFailure(e))
            return false;
        throw;
    }
    if (changed != 1)
        throw BackendError(QStringLiteral("User not found"), QStringLiteral("user_not_found"));
    return true;
}

void AuthStore::insertSession(const StoredSession &session, const QDateTime &now)
{
    SqliteStatement st(m_db,
                       "INSERT INTO auth_sessions (id, user_id, access_token_hash, access_expires_at,"
                       " refresh_token_hash, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, session.id).bind(2, session.userId).bind(3, session.accessTokenHash)
        .bind(4, isoUtc(session.accessExpiresAt)).bind(5, session.refreshTokenHash).bind(6, isoUtc(now));
    st.run();
}

std::optional<StoredSession> AuthStore::sessionByRefreshHash(const QString &refreshHash)
{
    SqliteStatement st(m_db,
                       "SELECT id, user_id, access_token_hash, access_expires_at, refresh_token_hash"
                       " FROM auth_sessions WHERE refresh_token_hash = ?1");
    st.bind(1, refreshHash);
    if (!st.step())
        return std::nullopt;
    return readSession(st);
}

void AuthStore::rotateSession(const StoredSession &session)
{
    SqliteStatement st(m_db,
                       "UPDATE auth_sessions SET access_token_hash = ?2, access_expires_at = ?3,"
                       " refresh_token_hash = ?4 WHERE id = ?1");
    st.bind(1, session.id).bind(2, session.accessTokenHash).bind(3, isoUtc(session.accessExpiresAt))
        .bind(4, session.refreshTokenHash);
    if (st.run() != 1)
        throw BackendError(QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"),
                           QStringLiteral("refresh_token_not_found"));
}

void AuthStore::deleteSession(const QString &sessionId)
{
    SqliteStatement st(m_db, "DELETE FROM auth_sessions WHERE id = ?1");
    st.bind(1, sessionId);
    st.run();
}

void AuthStore::deleteSessionsOfUserExcept(const QString &userId, const QString &keptSessionId)
{
    SqliteStatement st(m_db, "DELETE FROM auth_sessions WHERE user_id = ?1 AND id <> ?2");
    st.bind(1, userId).bind(2, keptSessionId);
    st.run();
}

void AuthStore::insertResetToken(const QString &tokenHash, const QString &userId, const QDateTime &expiresAt,
                                 const QDateTime &now)
{
    SqliteStatement st(m_db,
                       "INSERT INTO auth_reset_tokens (token_hash, user_id, expires_at, created_at)"
                       " VALUES (?1, ?2, ?3, ?4)");
    st.bind(1, tokenHash).bind(2, userId).bind(3, isoUtc(expiresAt)).bind(4, isoUtc(now));
    st.run();
}

std::optional<StoredResetToken> AuthStore::resetToken(const QString &tokenHash)
{
    SqliteStatement st(m_db, "SELECT user_id, expires_at, used_at FROM auth_reset_tokens WHERE token_hash = ?1");
    st.bind(1, tokenHash);
    if (!st.step())
        return std::nullopt;
    return StoredResetToken{st.text(0), fromIsoUtc(st.text(1)), !st.isNull(2)};
}

bool AuthStore::consumeResetToken(const QString &tokenHash, const QDateTime &now)
{
    SqliteStatement st(m_db, "UPDATE auth_reset_tokens SET used_at = ?2 WHERE token_hash = ?1 AND used_at IS NULL");
    st.bind(1, tokenHash).bind(2, isoUtc(now));
    return st.run() == 1;
}

void AuthStore::invalidateResetTokensOf(const QString &userId, const QDateTime &now)
{
    SqliteStatement st(m_db, "UPDATE auth_reset_tokens SET used_at = ?2 WHERE user_id = ?1 AND used_at IS NULL");
    st.bind(1, userId).bind(2, isoUtc(now));
    st.run();
}

} // namespace sorvik::backend
