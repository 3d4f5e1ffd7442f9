/*
 * Encodes a text as a QR module grid and wraps the grid in a block that paints it. Encoding runs
 * once, when the block is built; the paint callback keeps its own copy of the grid and color.
 */
#include "shared/pdf/qr_symbol.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <memory>

namespace sorvik::pdf {

QrMatrix encodeQr(const QString &payload)
{
    const QByteArray utf8 = payload.toUtf8();
    // Version 0 lets the library pick the symbol size; the final 1 keeps letter case.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    QrMatrix matrix;
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.modules.resize(qsizetype(code->width) * code->width);
    // Only bit 0 of a libqrencode byte says dark or light; the other bits describe the module's
    // role.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}

BlockPtr qrSymbol(const QString &payload, qreal side, const QColor &color)
{
    const QrMatrix matrix = encodeQr(payload);
    return drawn(QSizeF(side, side), [matrix, color](QPainter &painter, const QRectF &rect) {
        painter.fillRect(rect, Qt::white);
        // A failed encoding leaves a plain white square, and returning here avoids dividing by a
        // zero size.
        if (matrix.size == 0)
            return;
        // One path for all modules, so no hairline gaps show between them.
        const qreal module = rect.width() / matrix.size;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (int y = 0; y < matrix.size; ++y) {
            for (int x = 0; x < matrix.size; ++x) {
                if (matrix.dark(x, y))
                    path.addRect(QRectF(rect.left() + x * module, rect.top() + y * module, module, module));
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(path, color);
    });
}

} // namespace sorvik::pdf
