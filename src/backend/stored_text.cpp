#include "backend/stored_text.h"

#include <QCborStreamWriter>
#include <QCborValue>
#include <QIODevice>

#include <cstring>

namespace sorvik::backend {

namespace {

// Takes the CBOR encoding of one text value and keeps only what is counted:
// the first write is the value's header, the rest its UTF-8 bytes, passed
// as they stand in the row's storage.
class TextCounter final : public QIODevice
{
public:
    StoredText measured;

    void restart(qsizetype limit)
    {
        measured = StoredText {};
        m_headerSeen = false;
        m_limit = limit;
        m_bytes = 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_headerSeen) {
            m_headerSeen = true;
            return size;
        }
        const qsizetype kept = qMin<qsizetype>(size, StoredText::kKeptStartBytes - measured.startSize);
        if (kept > 0) {
            std::memcpy(measured.startBytes.data() + measured.startSize, data, size_t(kept));
            measured.startSize += kept;
        }
        m_bytes += size;
        // No UTF-16 unit takes more than three UTF-8 bytes.
        if (measured.beyondLimit || (m_limit >= 0 && m_bytes > 3 * m_limit)) {
            measured.beyondLimit = true;
            measured.length = (m_bytes + 2) / 3;
            measured.surelyValid = false;
            return size;
        }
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
        return size;
    }

private:
    bool m_headerSeen = false;
    qsizetype m_limit = -1;
    qsizetype m_bytes = 0;
};

// One counter and writer per thread, kept: every text of every row sent is
// measured, and a device made for each cost more than the measuring.
struct Measurer
{
    TextCounter counter;
    QCborStreamWriter writer { &counter };

    Measurer() { counter.open(QIODevice::WriteOnly); }
};

} // namespace

StoredText measureStoredText(QCborValueConstRef value, qsizetype limit)
{
    thread_local Measurer measurer;
    measurer.counter.restart(limit);
    value.toCbor(measurer.writer);
    return measurer.counter.measured;
}

} // namespace sorvik::backend
