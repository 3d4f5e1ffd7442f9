#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace sorvik::backend {

// File storage: buckets of objects addressed by path.
class StorageClient
{
public:
    virtual ~StorageClient() = default;
    // Stores bytes at bucket/path. Refuses to replace an object unless upsert.
    virtual QCoro::Task<void> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
        const QString &contentType, bool upsert)
        = 0;
    virtual QCoro::Task<QByteArray> download(const QString &bucket, const QString &path) = 0;
    virtual QUrl publicUrl(const QString &bucket, const QString &path) const = 0;
};

} // namespace sorvik::backend
