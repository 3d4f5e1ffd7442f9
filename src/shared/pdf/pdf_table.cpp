/*
 * Measures and paints text tables whose columns share a given width. columnWidths settles the
 * widths, headerHeight and rowHeight derive heights from them, and paintSlice paints the header
 * with a range of rows. A caller that cuts a table between rows must pass the same widths to every
 * step, or measured and painted heights would differ. heightFor and paint run these steps for the
 * whole table at once.
 */
#include "shared/pdf/pdf_table.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

namespace sorvik::pdf {

namespace {

// The width a text needs when it breaks only at its own line breaks.
qreal widestLine(const QString &content, const TextStyle &style)
{
    qreal widest = 0;
    for (const QString &line : content.split(QLatin1Char('\n')))
        widest = std::max(widest, textWidth(line, style));
    return widest;
}

// The narrowest width at which no word has to be cut; 0 for empty or blank text.
qreal widestWord(const QString &content, const TextStyle &style)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    qreal widest = 0;
    for (const QString &word : content.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, textWidth(word, style));
    return widest;
}

} // namespace

TableBlock::TableBlock(QStringList headers, QList<QStringList> rows, TableStyle style)
    : m_headers(std::move(headers))
    , m_rows(std::move(rows))
    , m_style(std::move(style))
{
}

// A row may be shorter than the header row, and its missing cells read as empty. Cells beyond the
// last header are never asked for, since the headers set the number of columns.
QString TableBlock::cellText(int row, int column) const
{
    const QStringList &cells = m_rows[row];
    return column < cells.size() ? cells[column] : QString();
}

qreal TableBlock::naturalWidth() const
{
    // A width of 0 makes columnWidths return the unstretched natural widths.
    const QList<qreal> widths = columnWidths(0);
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    return total;
}

// Works from two figures per column: natural, where no line wraps, and minimum, where no word
// breaks. Which of the three cases below applies depends on how their sums compare with the width.
QList<qreal> TableBlock::columnWidths(qreal width) const
{
    const int columns = int(m_headers.size());
    // Cells take off only the padding again, so the extra point leaves the text slightly more room
    // than it measured and rounding cannot force a wrap.
    const qreal pad = m_style.cellPadding.left() + m_style.cellPadding.right() + 1;
    QList<qreal> natural(columns, 0);
    QList<qreal> minimum(columns, 0);
    for (int c = 0; c < columns; ++c) {
        natural[c] = widestLine(m_headers[c], m_style.header);
        minimum[c] = widestWord(m_headers[c], m_style.header);
        for (int r = 0; r < m_rows.size(); ++r) {
            const QString cell = cellText(r, c);
            natural[c] = std::max(natural[c], widestLine(cell, m_style.cell));
            minimum[c] = std::max(minimum[c], widestWord(cell, m_style.cell));
        }
        natural[c] += pad;
        minimum[c] += pad;
    }
    qreal sumNatural = 0;
    qreal sumMinimum = 0;
    for (int c = 0; c < columns; ++c) {
        sumNatural += natural[c];
        sumMinimum += minimum[c];
    }
    // Also keeps the divisions below away from a table without columns.
    if (width <= 0 || columns == 0)
        return natural;

    QList<qreal> widths(columns, 0);
    // Natural widths of 100 and 300 in a width of 500 leave 100 to share, 25 and 75, which gives
    // 125 and 375.
    if (sumNatural <= width) {
        // Everything fits: widen every column in proportion to its content.
        for (int c = 0; c < columns; ++c)
            widths[c] = natural[c] + (width - sumNatural) * natural[c] / sumNatural;
    } else if (sumMinimum >= width) {
        // A word too long for any share of the page (a long name without
        // blanks): the widest columns are cut to one common width and break
        // inside words, so every narrower column keeps its width and its
        // figures stay whole.
        QList<qreal> ascending = minimum;
        // Going from narrow to wide, each column that needs less than an equal share of what is
        // left keeps its minimum; the first that needs more sets the cap. Minimums of 50, 80 and
        // 400 in 300 give shares of 100, 125 and 170, so the cap is 170 and the widths are 50, 80
        // and 170.
        std::sort(ascending.begin(), ascending.end());
        qreal cap = width / columns;
        qreal below = 0;
        for (int k = 0; k < columns; ++k) {
            const qreal share = (width - below) / (columns - k);
            if (ascending[k] >= share) {
                cap = share;
                break;
            }
            below += ascending[k];
        }
        for (int c = 0; c < columns; ++c)
            widths[c] = std::min(minimum[c], cap);
    } else {
        // Words never break; what is left goes to the columns that wrap.
        const qreal spare = width - sumMinimum;
        // Greater than zero here, because the natural sum exceeds the width and the minimum sum is
        // below it. Minimums of 60 and 40 with naturals of 60 and 240 in a width of 200 give 60
        // and 140: only the wrapping column gains.
        const qreal wanted = sumNatural - sumMinimum;
        for (int c = 0; c < columns; ++c)
            widths[c] = minimum[c] + spare * (natural[c] - minimum[c]) / wanted;
    }
    return widths;
}

qreal TableBlock::cellHeight(const QString &content, const TextStyle &style, qreal width) const
{
    const QMarginsF &pad = m_style.cellPadding;
    // Stays at 1 or more even when the column is narrower than its padding.
    const qreal inner = std::max<qreal>(width - pad.left() - pad.right(), 1);
    TextStyle breaking = style;
    // Must match the setting in drawRow, or a cell could be painted with more lines than its row
    // was measured for.
    breaking.breakLongWords = true;
    return text(content, breaking)->heightFor(inner) + pad.top() + pad.bottom();
}

qreal TableBlock::headerHeight(const QList<qreal> &widths) const
{
    qreal tallest = m_style.minRowHeight;
    for (int c = 0; c < m_headers.size(); ++c)
        tallest = std::max(tallest, cellHeight(m_headers[c], m_style.header, widths[c]));
    return tallest;
}

// The tallest cell sets the height, with minRowHeight as the lower limit. The widths need one
// entry for each header.
qreal TableBlock::rowHeight(int row, const QList<qreal> &widths) const
{
    qreal tallest = m_style.minRowHeight;
    for (int c = 0; c < m_headers.size(); ++c)
        tallest = std::max(tallest, cellHeight(cellText(row, c), m_style.cell, widths[c]));
    return tallest;
}

qreal TableBlock::heightFor(qreal width) const
{
    const QList<qreal> widths = columnWidths(width);
    qreal total = headerHeight(widths);
    for (int r = 0; r < m_rows.size(); ++r)
        total += rowHeight(r, widths);
    return total;
}

void TableBlock::paint(QPainter &painter, const QRectF &rect) const
{
    paintSlice(painter, rect.topLeft(), columnWidths(rect.width()), 0, rowCount());
}

qreal TableBlock::paintSlice(
    QPainter &painter, QPointF topLeft, const QList<qreal> &widths, int from, int to) const
{
    qreal width = 0;
    for (qreal w : widths)
        width += w;

    // Index 0 is the header, so data row r is at r - from + 1: in a slice from row 5, row 7 is at
    // index 3.
    QList<qreal> heights { headerHeight(widths) };
    for (int r = from; r < to; ++r)
        heights.append(rowHeight(r, widths));
    qreal height = 0;
    for (qreal h : heights)
        height += h;

    const QRectF frame(topLeft, QSizeF(width, height));
    QPainterPath outline;
    outline.addRoundedRect(frame, m_style.outerRadius, m_style.outerRadius);

    painter.save();
    // Cuts the fills and inner lines off at the rounded corners. Intersecting keeps a clip the
    // caller may have set.
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillRect(QRectF(topLeft, QSizeF(width, heights[0])), m_style.headerFill);
    qreal y = topLeft.y() + heights[0];
    for (int r = from; r < to; ++r) {
        const qreal h = heights[r - from + 1];
        // Counts rows of the whole table, not of the slice, so the shading carries on across
        // pages: a slice from row 7 shades its first row.
        if ((r % 2) == 1 && m_style.alternateFill.alpha() > 0)
            painter.fillRect(QRectF(topLeft.x(), y, width, h), m_style.alternateFill);
        y += h;
    }

    // Inner lines.
    if (m_style.innerWidth > 0) {
        painter.setPen(QPen(m_style.innerLine, m_style.innerWidth));
        qreal x = topLeft.x();
        // Stops before the last column, whose right edge belongs to the outer frame; the row lines
        // below stop short of the bottom edge likewise.
        for (int c = 0; c + 1 < widths.size(); ++c) {
            x += widths[c];
            painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        }
        qreal lineY = topLeft.y();
        for (int i = 0; i + 1 < heights.size(); ++i) {
            lineY += heights[i];
            painter.drawLine(QPointF(frame.left(), lineY), QPointF(frame.right(), lineY));
        }
    }

    // Cell texts: headers centred, cells left-aligned; both centred vertically.
    const QMarginsF &pad = m_style.cellPadding;
    // Paints one row through cellAt, which gives the text for a column, so header and data rows
    // share the same placing.
    auto drawRow
        = [&](qreal rowTop, qreal rowHeight, const TextStyle &style, Qt::Alignment align, auto cellAt) {
              qreal x = topLeft.x();
              TextStyle aligned = style;
              aligned.align = align;
              // Columns keep at least their widest word (see columnWidths) unless
              // that word could not fit at all; only then is it cut.
              aligned.breakLongWords = true;
              for (int c = 0; c < widths.size(); ++c) {
                  const qreal inner = std::max<qreal>(widths[c] - pad.left() - pad.right(), 1);
                  const BlockPtr cell = text(cellAt(c), aligned);
                  const qreal h = cell->heightFor(inner);
                  // Centred on the full row height: a text of 12 in a row of 30 starts 9 below the
                  // row's top.
                  cell->paint(painter, QRectF(x + pad.left(), rowTop + (rowHeight - h) / 2, inner, h));
                  x += widths[c];
              }
          };
    drawRow(topLeft.y(), heights[0], m_style.header, Qt::AlignHCenter, [&](int c) { return m_headers[c]; });
    y = topLeft.y() + heights[0];
    for (int r = from; r < to; ++r) {
        const qreal h = heights[r - from + 1];
        drawRow(y, h, m_style.cell, Qt::AlignLeft, [&](int c) { return cellText(r, c); });
        y += h;
    }
    painter.restore();

    // Drawn after the restore has lifted the clip, which would otherwise cut away the outer half
    // of the line.
    if (m_style.outerWidth > 0) {
        painter.save();
        painter.setPen(QPen(m_style.outerLine, m_style.outerWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        painter.restore();
    }
    return height;
}

std::shared_ptr<TableBlock> table(QStringList headers, QList<QStringList> rows, const TableStyle &style)
{
    return std::make_shared<TableBlock>(std::move(headers), std::move(rows), style);
}

} // namespace sorvik::pdf
