/*
 * Combines the layout primitives into pieces that documents share: a footer, two kinds of label
 * and value line, and a one-call text style.
 */
#include "shared/pdf/pdf_common_blocks.h"

namespace sorvik::pdf {

TextStyle style(qreal size, bool bold, QColor color, Qt::Alignment align)
{
    TextStyle s;
    s.size = size;
    s.bold = bold;
    s.color = color;
    s.align = align;
    return s;
}

BlockPtr documentFooter(const PrintSettings &settings)
{
    if (!settings.printFooter)
        return nullptr;
    return column({ space(10),
        text(QStringLiteral("Created with Sorvik ERP"), style(8, false, colors::grey, Qt::AlignHCenter)) });
}

BlockPtr labelValueRow(
    const QString &label, const TextStyle &labelStyle, const QString &value, const TextStyle &valueStyle)
{
    TextStyle right = valueStyle;
    right.align = Qt::AlignRight;
    // The empty middle item alone has a flex share, so it takes the width left over and pushes the
    // value to the right edge.
    return row({ { text(label, labelStyle), 0, Qt::AlignVCenter }, { space(0), 1 },
                   { text(value, right), 0, Qt::AlignVCenter } },
        4);
}

BlockPtr fixedLabelLine(const QString &label, qreal labelWidth, const QString &value, const TextStyle &style)
{
    return row({ { sized(text(label, style), labelWidth), 0 }, { text(value, style), 1 } });
}

} // namespace sorvik::pdf
