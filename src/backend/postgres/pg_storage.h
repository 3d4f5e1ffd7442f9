#pragma once

#include "backend/storage.h"

namespace sorvik::backend::postgres {

class PgConnection;

// Storage in the server's database: one row per object (bytea), under the
// same bucket and path rules as the embedded storage. Every machine of the
// shop sees the same objects.
class PgStorage : public StorageClient
{
public:
    static constexpr qsizetype kMaxObjectBytes = 10 * 1024 * 1024;

    explicit PgStorage(PgConnection &connection);

    // Creates the objects table when missing.
    // The table objects are kept in; the schema steps make it under their lock.
    static QString tableSql();
    QCoro::Task<void> prepare();

    QCoro::Task<void> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
        const QString &contentType, bool upsert) override;
    QCoro::Task<QByteArray> download(const QString &bucket, const QString &path) override;
    // "sorvik-object:<bucket>/<path>": fetched through download(), never a file or web address.
    QUrl publicUrl(const QString &bucket, const QString &path) const override;

    static bool isValidKey(const QString &bucket, const QString &path);

private:
    PgConnection &m_connection;
};

} // namespace sorvik::backend::postgres
