/*
 * Lays a flow document out on a paged device, working in points, and can return the result as PDF
 * bytes. renderPdf opens a writer on a memory buffer and calls paintDocument, which sets the page
 * layout, scales the painter and runs a PageFlow over the body. PageFlow keeps one cursor, m_y,
 * that moves down between header and footer as blocks are painted and goes back to the top when a
 * page starts. A refused layout, painter or new page is thrown as std::runtime_error.
 */
#include "shared/pdf/pdf_page_flow.h"

#include "shared/pdf/pdf_table.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace sorvik::pdf {

namespace {

class PageFlow
{
public:
    PageFlow(const FlowDocument &document, QPagedPaintDevice &device, QPainter &painter)
        : m_document(document)
        , m_device(device)
        , m_painter(painter)
    {
        // The layout has no margins of its own, so this is the whole sheet with the orientation
        // applied. The format's margin comes off here: an A4 sheet 595 points wide with margins of
        // 56.7 leaves 481.6 for content.
        const QRectF page
            = QPageLayout(document.format.size, document.format.orientation, QMarginsF()).fullRectPoints();
        const qreal margin = document.format.margin;
        m_content = page.adjusted(margin, margin, -margin, -margin);
        // Measured once at the content width; every page reserves these same heights.
        m_headerHeight = document.header ? document.header->heightFor(m_content.width()) : 0;
        m_footerHeight = document.footer ? document.footer->heightFor(m_content.width()) : 0;
    }

    int run()
    {
        // Comes before the body, so an empty body still yields one page with its header and
        // footer.
        startPage();
        for (const BlockPtr &block : m_document.body) {
            if (auto tableBlock = std::dynamic_pointer_cast<const TableBlock>(block))
                placeTable(*tableBlock);
            else
                placeBlock(block);
        }
        return m_pages;
    }

private:
    qreal bodyTop() const { return m_content.top() + m_headerHeight; }
    qreal bodyBottom() const { return m_content.bottom() - m_footerHeight; }
    // Guards each jump to a new page: a page with nothing on it is never left for another, which
    // keeps the placing loops from running on through blank pages.
    bool pageIsEmpty() const { return m_y <= bodyTop(); }

    void startPage()
    {
        // The device already has its first page when painting begins, so only later pages are
        // asked for.
        if (m_pages > 0 && !m_device.newPage())
            throw std::runtime_error("Could not start a new page");
        ++m_pages;
        if (m_document.header)
            m_document.header->paint(
                m_painter, QRectF(m_content.topLeft(), QSizeF(m_content.width(), m_headerHeight)));
        if (m_document.footer)
            m_document.footer->paint(
                m_painter, QRectF(m_content.left(), bodyBottom(), m_content.width(), m_footerHeight));
        m_y = bodyTop();
    }

    // A block that does not fit the rest of the page starts the next one; one
    // taller than a whole page is split where it can be, else printed as is.
    void placeBlock(BlockPtr block)
    {
        const qreal width = m_content.width();
        const qreal fullPage = bodyBottom() - bodyTop();
        for (;;) {
            const qreal height = block->heightFor(width);
            if (m_y + height <= bodyBottom()) {
                paintAndAdvance(*block, height);
                return;
            }
            // The block fits on a fresh page, so the next pass paints it there.
            if (height <= fullPage && !pageIsEmpty()) {
                startPage();
                continue;
            }
            // Only a block that a fresh page would not hold either gets here. No result may just
            // mean that the rest of this page is too short, so the split is tried once more with a
            // whole page.
            auto parts = block->split(width, bodyBottom() - m_y);
            if (!parts) {
                if (!pageIsEmpty()) {
                    startPage();
                    parts = block->split(width, bodyBottom() - m_y);
                }
                if (!parts) {
                    // m_y may now lie below bodyBottom(); the next block then starts a new page.
                    paintAndAdvance(*block, height);
                    return;
                }
            }
            paintAndAdvance(*parts->first, parts->first->heightFor(width));
            startPage();
            // The remainder goes round the loop as a block of its own and may be split again.
            block = parts->second;
        }
    }

    void paintAndAdvance(const Block &block, qreal height)
    {
        block.paint(m_painter, QRectF(m_content.left(), m_y, m_content.width(), height));
        m_y += height;
    }

    void placeTable(const TableBlock &table)
    {
        // Worked out once from all rows, so the columns line up on every page the table covers.
        const QList<qreal> widths = table.columnWidths(m_content.width());
        const qreal headerHeight = table.headerHeight(widths);
        const int rows = table.rowCount();
        int next = 0;
        for (;;) {
            int end = next;
            qreal height = headerHeight;
            // With the cursor at 600, the bottom at 700, a header of 20 and rows of 30, the sums
            // are 650, 680 and 710: two rows go here and the third waits.
            while (end < rows && m_y + height + table.rowHeight(end, widths) <= bodyBottom()) {
                height += table.rowHeight(end, widths);
                ++end;
            }
            // Keeps a header row from standing alone at the foot of a page while its rows follow
            // on the next. A table without rows is only its header and moves when that does not
            // fit.
            const bool nothingFits = (end == next && rows > 0) || (rows == 0 && m_y + height > bodyBottom());
            if (nothingFits && !pageIsEmpty()) {
                startPage();
                continue;
            }
            // The slice must hold at least one row, or next would stay put and the loop would not
            // end.
            if (end == next && rows > 0)
                end = next + 1; // a row taller than a page is printed anyway
            m_y += table.paintSlice(m_painter, QPointF(m_content.left(), m_y), widths, next, end);
            next = end;
            // Leaving before startPage() lets the following block continue right under the table.
            if (next >= rows)
                break;
            startPage();
        }
    }

    const FlowDocument &m_document;
    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    QRectF m_content;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    // The top of the free space on the current page, in points from the paper's upper edge.
    qreal m_y = 0;
    int m_pages = 0;
};

} // namespace

int paintDocument(const FlowDocument &document, QPagedPaintDevice &device)
{
    // Set before the painter begins, so that the first page already has this format.
    const QPageLayout layout(document.format.size, document.format.orientation, QMarginsF());
    if (!device.setPageLayout(layout))
        throw std::runtime_error("The page format was refused");
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Could not start painting the document");
    // One unit is one point from here on.
    const qreal scale = device.logicalDpiX() / 72.0;
    // At 1200 dots per inch one point becomes 1200 / 72, about 16.7 device units.
    painter.scale(scale, device.logicalDpiY() / 72.0);
    painter.setRenderHint(QPainter::Antialiasing);
    int pages = 0;
    try {
        pages = PageFlow(document, device, painter).run();
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    return pages;
}

QByteArray renderPdf(const FlowDocument &document)
{
    QByteArray bytes;
    {
        // The inner scope ends writer and buffer before the bytes are checked. The writer is
        // declared second and so is destroyed first, while its buffer still exists.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Sorvik ERP"));
        writer.setResolution(1200);
        paintDocument(document, writer);
    }
    if (bytes.isEmpty())
        throw std::runtime_error("The PDF writer produced no bytes");
    return bytes;
}

} // namespace sorvik::pdf
