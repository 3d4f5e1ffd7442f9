/*
 * Opens a ZIP archive over a buffer in memory through libzip and hands out single entries by name,
 * each unpacked whole. open() checks the archive and builds the package; contains() and read()
 * then look names up in it, and the destructor lets it go. When open() or read() fails, the result
 * is empty and `error` holds a message; on success `error` is left as it was, so callers test the
 * result and not the text.
 */
#include "shared/xlsx/zip_package.h"

#include <zip.h>

namespace sorvik::xlsx {

namespace {

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString tooLarge(const QString &name, qint64 maxBytes)
{
    return QStringLiteral("The part %1 unpacks to more than %2 MB.").arg(name).arg(maxBytes / (1024 * 1024));
}

} // namespace

ZipPackage::ZipPackage(QByteArray bytes, zip_t *archive)
    : m_bytes(std::move(bytes))
    , m_archive(archive)
{
}

ZipPackage::~ZipPackage()
{
    // zip_discard closes without writing anything and frees the source too. Members are destroyed
    // after this body, so m_bytes still stands while libzip lets go of it.
    if (m_archive)
        zip_discard(m_archive);
}

std::unique_ptr<ZipPackage> ZipPackage::open(const QByteArray &bytes, QString &error)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The archive keeps pointing into the buffer; the package owns a shared copy.
    QByteArray kept = bytes;
    zip_source_t *source
        = zip_source_buffer_create(kept.constData(), zip_uint64_t(kept.size()), 0, &zipError);
    if (!source) {
        error = QStringLiteral("The file is not an Excel workbook: %1").arg(zipErrorText(&zipError));
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
        // libzip takes over the source only when the open succeeds. Here it still belongs to this
        // method and would leak; after a successful open, freeing it would free it twice.
        zip_source_free(source);
        error = QStringLiteral("The file is not an Excel workbook: %1").arg(zipErrorText(&zipError));
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    // Moving a QByteArray hands over the same storage, so the address libzip was given above stays
    // valid in m_bytes.
    return std::unique_ptr<ZipPackage>(new ZipPackage(std::move(kept), archive));
}

bool ZipPackage::contains(const QString &name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipPackage::read(const QString &name, qint64 maxBytes, QString &error) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    if (index < 0) {
        error = QStringLiteral("The part %1 is missing.").arg(name);
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An early refusal that saves the unpacking: with a cap of 100 MB, an entry stating 200 MB is
    // never opened. Without a stated size the loop below decides alone.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(maxBytes)) {
        error = tooLarge(name, maxBytes);
        return std::nullopt;
    }
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        error = QStringLiteral("The part %1 cannot be read: %2")
                    .arg(name, zipErrorText(zip_get_error(m_archive)));
        return std::nullopt;
    }
    // Read in chunks and count: the stated size may lie.
    QByteArray data;
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            error = QStringLiteral("The part %1 is damaged: %2")
                        .arg(name, zipErrorText(zip_file_get_error(file)));
            zip_fclose(file);
            return std::nullopt;
        }
        if (got == 0)
            break;
        // Tested before the append, so `data` never grows past the cap; exactly maxBytes still
        // passes.
        if (data.size() + got > maxBytes) {
            error = tooLarge(name, maxBytes);
            zip_fclose(file);
            return std::nullopt;
        }
        data.append(chunk, qsizetype(got));
    }
    zip_fclose(file);
    return data;
}

} // namespace sorvik::xlsx
