#pragma once

#include "backend/storage.h"

#include <QObject>
#include <QString>

#include <optional>

namespace sorvik::backend::embedded {

// Storage in folders: each object is <root>/<bucket>/<path>; its content type
// is kept in a sidecar under <root>/.types/<bucket>/<path> (bucket names never
// start with a dot, so the two cannot meet).
class EmbeddedStorage : public StorageClient
{
public:
    EmbeddedStorage(QString root, QObject *context);

    QCoro::Task<void> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
        const QString &contentType, bool upsert) override;
    QCoro::Task<QByteArray> download(const QString &bucket, const QString &path) override;
    QUrl publicUrl(const QString &bucket, const QString &path) const override;

    // The content type stored with the object, if any.
    QCoro::Task<QString> contentType(const QString &bucket, const QString &path);

    // The file of bucket/path, or nullopt when the names would leave the
    // bucket (absolute paths, "..", backslashes, empty parts).
    std::optional<QString> objectFile(const QString &bucket, const QString &path) const;

private:
    std::optional<QString> typeFile(const QString &bucket, const QString &path) const;

    QString m_root;
    QObject *m_context;
};

} // namespace sorvik::backend::embedded
