#pragma once

#include "shared/pdf/pdf_blocks.h"

#include <QStringList>

namespace sorvik::pdf {

struct TableStyle
{
    TextStyle header;
    TextStyle cell;
    QColor headerFill = Qt::transparent;
    QColor alternateFill = Qt::transparent; // the second, fourth, ... data row
    qreal minRowHeight = 0;
    QMarginsF cellPadding;
    QColor outerLine = Qt::lightGray;
    qreal outerWidth = 0.5;
    qreal outerRadius = 0;
    QColor innerLine = Qt::lightGray;
    qreal innerWidth = 0.5;
};

// A table whose columns follow their contents and together span the given
// width. The page flow splits it between rows and repeats the header row at
// the top of every page it runs onto.
class TableBlock : public Block
{
public:
    TableBlock(QStringList headers, QList<QStringList> rows, TableStyle style);

    qreal naturalWidth() const override;
    qreal heightFor(qreal width) const override;
    void paint(QPainter &painter, const QRectF &rect) const override;

    int rowCount() const { return int(m_rows.size()); }
    QList<qreal> columnWidths(qreal width) const;
    qreal headerHeight(const QList<qreal> &widths) const;
    qreal rowHeight(int row, const QList<qreal> &widths) const;
    // The header row and the data rows [from, to), framed, from `topLeft`.
    // Returns the height painted.
    qreal paintSlice(QPainter &painter, QPointF topLeft, const QList<qreal> &widths, int from, int to) const;

private:
    qreal cellHeight(const QString &content, const TextStyle &style, qreal width) const;
    QString cellText(int row, int column) const;

    QStringList m_headers;
    QList<QStringList> m_rows;
    TableStyle m_style;
};

std::shared_ptr<TableBlock> table(QStringList headers, QList<QStringList> rows, const TableStyle &style);

} // namespace sorvik::pdf
