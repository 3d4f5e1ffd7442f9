#pragma once

#include "shared/pdf/pdf_blocks.h"

namespace sorvik::pdf {

// The modules of a QR symbol (true = dark), row by row; empty when the text
// cannot be encoded.
struct QrMatrix
{
    int size = 0;
    QList<bool> modules;
    bool dark(int x, int y) const { return modules[y * size + x]; }
};
QrMatrix encodeQr(const QString &payload);

// A square QR symbol of `side` points drawn in `color` on a white ground.
BlockPtr qrSymbol(const QString &payload, qreal side, const QColor &color);

} // namespace sorvik::pdf
