#include "backend/stored_text.h"

#include <QCborStreamWriter>
#include <QCborValue>
#include <QIODevice>

namespace sorvik::backend {

namespace {

constexpr qsizetype kKeptStartBytes = 100; // 20 characters of up to four bytes, and some over

// Takes the CBOR encoding of one text value and keeps only what is counted:
// the first write is the value's header, the rest its UTF-8 bytes, passed
// as they stand in the row's storage.
class TextCounter final : public QIODevice
{
public:
    StoredText measured;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_headerSeen) {
            m_headerSeen = true;
            return size;
        }
        if (m_start.size() < kKeptStartBytes)
            m_start.append(data, qMin<qint64>(size, kKeptStartBytes - m_start.size()));
        qsizetype units = 0;
        bool plain = true;
        for (qint64 i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            plain = plain && byte < 0x80 && byte != '?';
            // Every byte but a continuation starts a character; one of four
            // bytes takes two UTF-16 units.
            units += (byte & 0xC0) != 0x80 ? 1 : 0;
            units += (byte & 0xF8) == 0xF0 ? 1 : 0;
        }
        measured.length += units;
        measured.surelyValid = measured.surelyValid && plain;
        measured.start = QString::fromUtf8(m_start);
        return size;
    }

private:
    bool m_headerSeen = false;
    QByteArray m_start;
};

} // namespace

StoredText measureStoredText(const QCborMap &stored, const QString &key)
{
    TextCounter counter;
    counter.open(QIODevice::WriteOnly);
    QCborStreamWriter writer(&counter);
    stored.value(key).toCbor(writer);
    return counter.measured;
}

} // namespace sorvik::backend
