#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

typedef struct zip zip_t;

// A ZIP archive held in memory, read one entry at a time with a cap on what
// an entry may unpack to (its stated size is not trusted).
namespace sorvik::xlsx {

class ZipPackage
{
public:
    // None with `error` set when the bytes are not a ZIP archive.
    static std::unique_ptr<ZipPackage> open(const QByteArray &bytes, QString &error);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    bool contains(const QString &name) const;

    // The unpacked bytes of the first entry named exactly `name`; none with
    // `error` set when it is missing, damaged or beyond `maxBytes`.
    std::optional<QByteArray> read(const QString &name, qint64 maxBytes, QString &error) const;

private:
    ZipPackage(QByteArray bytes, zip_t *archive);

    QByteArray m_bytes; // libzip reads from this buffer, so it lives as long
    zip_t *m_archive = nullptr;
};

} // namespace sorvik::xlsx
