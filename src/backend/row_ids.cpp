/*
 * Builds a version 7 UUID from the clock, a counter shared by all threads of the process and
 * random bits; the lock covers the time and counter together so that no two calls take the same
 * pair.
 */
#include "backend/row_ids.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <mutex>

namespace sorvik::backend {

QString newRowId()
{
    static std::mutex mutex;
    static qint64 lastMillis = 0;
    static quint32 counter = 0;
    qint64 millis = QDateTime::currentMSecsSinceEpoch();
    quint32 sequence = 0;
    {
        std::scoped_lock lock(mutex);
        // A clock set back, or 4,096 ids in one millisecond, borrows the
        // next millisecond rather than breaking the order.
        if (millis <= lastMillis) {
            // With 1000 as the last time, a clock at 998 gives 1000 and the next count; past 4,095
            // it gives 1001 and count 0.
            millis = lastMillis;
            if (++counter > 0xFFF) {
                ++millis;
                counter = 0;
            }
        } else {
            counter = 0;
        }
        lastMillis = millis;
        sequence = counter;
    }
    QByteArray bytes(16, '\0');
    // Highest byte first, so the text sorts by time.
    for (int i = 0; i < 6; ++i)
        bytes[i] = char((millis >> (8 * (5 - i))) & 0xFF);
    bytes[6] = char(0x70 | ((sequence >> 8) & 0x0F));
    bytes[7] = char(sequence & 0xFF);
    const quint64 random = QRandomGenerator::global()->generate64();
    for (int i = 8; i < 16; ++i)
        bytes[i] = char((random >> (8 * (15 - i))) & 0xFF);
    bytes[8] = char(0x80 | (quint8(bytes[8]) & 0x3F)); // the RFC 4122 variant
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}

} // namespace sorvik::backend
