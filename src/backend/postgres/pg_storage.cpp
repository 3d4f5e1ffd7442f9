/*
 * Keeps binary objects in one PostgreSQL table, keyed by bucket and path. The table has to exist
 * before the first upload or download, which prepare sees to. Both check the key before any SQL
 * runs, carry the bytes as hex text, and report failures of their own with HTTP-style codes.
 */
#include "backend/postgres/pg_storage.h"

#include "backend/backend_error.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_schema_sql.h"
#include "backend/storage_address.h"

#include <QDir>
#include <QRegularExpression>

namespace sorvik::backend::postgres {

namespace {

BackendError invalidKey(const QString &bucket, const QString &path)
{
    return BackendError(QStringLiteral("Invalid key: %1/%2").arg(bucket, path), QStringLiteral("400"));
}

} // namespace

PgStorage::PgStorage(PgConnection &connection)
    : m_connection(connection)
{
}

bool PgStorage::isValidKey(const QString &bucket, const QString &path)
{
    static const QRegularExpression bucketPattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]*$"));
    // The pattern lets dots through after the first character, so "a..b" needs the second test.
    if (!bucketPattern.match(bucket).hasMatch() || bucket.contains(QStringLiteral("..")))
        return false;
    // What isAbsolutePath accepts depends on the platform; the backslash and colon tests refuse
    // "C:/x" everywhere.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QChar(0)) || QDir::isAbsolutePath(path) || path.contains(QLatin1Char(':')))
        return false;
    // The split keeps empty parts, so "a//b" and "a/" are refused along with "." and "..".
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

QString PgStorage::tableSql()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sorvik_storage_objects (bucket text NOT NULL, path text NOT NULL, "
        "content_type text, bytes bytea NOT NULL, updated_at timestamptz NOT NULL DEFAULT now(), "
        "PRIMARY KEY (bucket, path))");
}

QCoro::Task<void> PgStorage::prepare()
{
    // createdWhenMissing takes statements ending in ";", which tableSql leaves out.
    const QString table = createdWhenMissing(QStringLiteral("sorvik_storage_objects"), tableSql() + u';');
    co_await m_connection.exec(table);
}

QCoro::Task<void> PgStorage::upload(const QString &bucket, const QString &path, const QByteArray &bytes,
    const QString &contentType, bool upsert)
{
    if (!isValidKey(bucket, path))
        throw invalidKey(bucket, path);
    // The limit counts raw bytes; the hex parameter below is twice as long plus two characters.
    if (bytes.size() > kMaxObjectBytes)
        throw BackendError(
            QStringLiteral("The object exceeded the maximum allowed size"), QStringLiteral("413"));
    PgParams params;
    // PostgreSQL's hex input form for bytea: the bytes 01 FF travel as \x01ff.
    params << bucket.toUtf8() << path.toUtf8() << contentType.toUtf8() << QByteArray("\\x" + bytes.toHex());
    // The column default fills updated_at only on insert, so the upsert sets it again when it
    // replaces a row.
    const QString sql = upsert
        ? QStringLiteral("INSERT INTO sorvik_storage_objects (bucket, path, content_type, bytes) "
                         "VALUES ($1, $2, $3, $4::bytea) ON CONFLICT (bucket, path) DO UPDATE SET "
                         "content_type = EXCLUDED.content_type, bytes = EXCLUDED.bytes, updated_at = now()")
        : QStringLiteral("INSERT INTO sorvik_storage_objects (bucket, path, content_type, bytes) "
                         "VALUES ($1, $2, $3, $4::bytea)");
    try {
        co_await m_connection.run(sql, params);
    } catch (const BackendError &error) {
        // 23505 is a unique violation: without upsert, the primary key refuses a second object
        // under the same key.
        if (error.code() == QLatin1String("23505"))
            throw BackendError(QStringLiteral("The resource already exists"), QStringLiteral("409"));
        throw;
    }
}

QCoro::Task<QByteArray> PgStorage::download(const QString &bucket, const QString &path)
{
    if (!isValidKey(bucket, path))
        throw invalidKey(bucket, path);
    PgParams params;
    params << bucket.toUtf8() << path.toUtf8();
    // encode fixes the text form, whatever bytea_output the session has.
    const QString sql = QStringLiteral(
        "SELECT encode(bytes, 'hex') FROM sorvik_storage_objects WHERE bucket = $1 AND path = $2");
    const PgResult result = co_await m_connection.run(sql, params);
    // The primary key allows one row at most, so this means none; an empty object still has its
    // row and comes back as empty bytes.
    if (result.rows() != 1)
        throw BackendError(QStringLiteral("Object not found"), QStringLiteral("404"));
    co_return QByteArray::fromHex(result.bytes(0, 0));
}

QUrl PgStorage::publicUrl(const QString &bucket, const QString &path) const
{
    // A bad key gives an empty URL here instead of an exception. No query runs, so an address does
    // not prove that the object exists.
    if (!isValidKey(bucket, path))
        return QUrl();
    return storedObjectAddress(bucket, path);
}

} // namespace sorvik::backend::postgres
