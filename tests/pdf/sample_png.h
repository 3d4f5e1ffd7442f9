#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace sorvik::test {

// A small solid-blue PNG, as a company logo would arrive.
inline QByteArray samplePngBytes()
{
    QImage image(32, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace sorvik::test
