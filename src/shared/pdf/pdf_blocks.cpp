/*
 * Implements the blocks that pages are composed of: texts, gaps, columns, rows, boxes, drawings
 * and rules. A parent asks a child for its natural width, then for its height at the width it will
 * get, and finally paints it at that same width; measuring and painting agree only while both
 * derive widths in the same way. Blocks are not changed after construction, so they can be
 * measured repeatedly and shared, and a split makes new blocks around the existing children. The
 * classes stay private to this file, and the factory functions at the end create them.
 */
#include "shared/pdf/pdf_blocks.h"

#include "shared/desktop/app_fonts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace sorvik::pdf {

namespace {

// Text is measured as on a 72 dpi device, where one pixel is one point.
const QPaintDevice &measureDevice()
{
    // Built once and kept, so all measuring uses the same resolution. 2835 dots per metre times
    // 0.0254 is 72.009, which rounds to 72 dpi.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

// The common base of the measuring and the painting font, so the two can differ in nothing but
// point size.
QFont baseFont(const TextStyle &style)
{
    QFont font(loadBundledFonts());
    font.setBold(style.bold);
    // Hinting would round letter widths to a device's pixel grid, and widths measured at 72 dpi
    // would no longer hold on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a copied or searched "Office" must stay six letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct TextLine
{
    QString text;
    qreal width = 0;
};

// Lines are broken once, with the measuring font, and painted one by one, so
// the painted text never wraps differently from what the layout measured.
QList<TextLine> breakLines(const QString &content, const TextStyle &style, qreal width)
{
    QList<TextLine> lines;
    const QFont font = measureFont(style);
    if (style.letterSpacing != 0) {
        // Spaced letters are placed one by one (see TextBlock::paint); lines
        // break between words only.
        const QFontMetricsF metrics(font, &measureDevice());
        // The spacing falls between letters, so the one after the last is taken off: three letters
        // of 6 with spacing 2 make 24 - 2 = 22. An empty text would come to -2, hence the floor at
        // zero.
        const auto spacedWidth = [&](const QString &text) {
            qreal w = 0;
            for (QChar c : text)
                w += metrics.horizontalAdvance(c) + style.letterSpacing;
            return std::max<qreal>(w - style.letterSpacing, 0);
        };
        for (const QString &paragraph : content.split(QLatin1Char('\n'))) {
            QString current;
            for (const QString &word : paragraph.split(QLatin1Char(' '))) {
                const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
                // A first word is accepted however wide it is, otherwise an empty line would be
                // added before it. At width 50, with "AB CD" measuring 48 and "AB CD EF" 74, the
                // lines are "AB CD" and "EF".
                if (!current.isEmpty() && spacedWidth(candidate) > width) {
                    lines.append(TextLine { current, spacedWidth(current) });
                    current = word;
                } else {
                    current = candidate;
                }
            }
            // The last line of each paragraph is still pending here. An empty paragraph also
            // arrives here and gives one empty line.
            lines.append(TextLine { current, spacedWidth(current) });
        }
        return lines;
    }
    QTextOption option;
    // With breakLongWords a word wider than the line is cut; without it the word stays whole and
    // may stick out past the width.
    option.setWrapMode(
        style.breakLongWords ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    for (const QString &paragraph : content.split(QLatin1Char('\n'))) {
        // An empty paragraph counts as a line of its own, so a blank line in the text keeps its
        // height.
        if (paragraph.isEmpty()) {
            lines.append(TextLine {});
            continue;
        }
        QTextLayout layout(paragraph, font, const_cast<QPaintDevice *>(&measureDevice()));
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A crowded row can hand out a width of zero, so the line is given at least 1.
            line.setLineWidth(std::max<qreal>(width, 1));
            const QString part = paragraph.mid(line.textStart(), line.textLength());
            lines.append(TextLine { part, line.naturalTextWidth() });
        }
        layout.endLayout();
    }
    return lines;
}

class TextBlock : public Block
{
public:
    TextBlock(QString content, TextStyle style)
        : m_content(std::move(content))
        , m_style(style)
    {
    }

    qreal naturalWidth() const override
    {
        qreal widest = 0;
        for (const QString &line : m_content.split(QLatin1Char('\n')))
            widest = std::max(widest, textWidth(line, m_style));
        // Rounds up and adds half a point of slack, so rounding errors cannot wrap a text at its
        // own natural width: 41.2 becomes 42.5.
        return std::ceil(widest) + 0.5;
    }
    qreal heightFor(qreal width) const override
    {
        const QFontMetricsF metrics(measureFont(m_style), &measureDevice());
        const qsizetype count = std::max<qsizetype>(breakLines(m_content, m_style, width).size(), 1);
        // The first line counts its bare height and each further line a full line spacing: with
        // height 12 and spacing 14, three lines take 12 + 28 = 40. An empty text still takes one
        // line.
        return metrics.height() + (count - 1) * metrics.lineSpacing();
    }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        // Positions come from the measuring font even though another font object draws, so
        // baselines fall where heightFor assumed them.
        const QFontMetricsF metrics(measureFont(m_style), &measureDevice());
        painter.save();
        painter.setFont(paintFont(m_style, painter));
        painter.setPen(m_style.color);
        qreal baseline = rect.top() + metrics.ascent();
        // Broken again at the width of the rectangle, which must be the width heightFor was asked
        // about, or the lines would not match the reserved height.
        for (const TextLine &line : breakLines(m_content, m_style, rect.width())) {
            QString shown = line.text;
            // A wrapped line still contains the space it was broken at, which should not be drawn.
            while (shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            qreal x = rect.left();
            if (m_style.align & Qt::AlignRight)
                x = rect.right() - line.width;
            else if (m_style.align & Qt::AlignHCenter)
                x = rect.left() + (rect.width() - line.width) / 2;
            if (m_style.letterSpacing == 0) {
                painter.drawText(QPointF(x, baseline), shown);
            } else {
                // Letter by letter, so the spacing is exact on every device.
                for (QChar c : shown) {
                    painter.drawText(QPointF(x, baseline), QString(c));
                    // The same advance and spacing as in breakLines, so the drawn line ends where
                    // its measured width says.
                    x += metrics.horizontalAdvance(c) + m_style.letterSpacing;
                }
            }
            baseline += metrics.lineSpacing();
        }
        painter.restore();
    }

private:
    QString m_content;
    TextStyle m_style;
};

class SpaceBlock : public Block
{
public:
    explicit SpaceBlock(qreal height)
        : m_height(height)
    {
    }
    // Zero, so a gap does not widen the column it stands in.
    qreal naturalWidth() const override { return 0; }
    qreal heightFor(qreal) const override { return m_height; }
    void paint(QPainter &, const QRectF &) const override { }

private:
    qreal m_height;
};

class ColumnBlock : public Block
{
public:
    ColumnBlock(QList<BlockPtr> children, Qt::Alignment align)
        : m_children(std::move(children))
        , m_align(align)
    {
    }

    qreal naturalWidth() const override
    {
        qreal widest = 0;
        for (const BlockPtr &child : m_children)
            widest = std::max(widest, child->naturalWidth());
        return widest;
    }
    qreal heightFor(qreal width) const override
    {
        qreal total = 0;
        for (const BlockPtr &child : m_children)
            total += child->heightFor(childWidth(*child, width));
        return total;
    }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        qreal y = rect.top();
        for (const BlockPtr &child : m_children) {
            // Width and height are worked out exactly as in heightFor, so the children fill the
            // height that was reserved for them.
            const qreal w = childWidth(*child, rect.width());
            const qreal h = child->heightFor(w);
            qreal x = rect.left();
            if (m_align & Qt::AlignRight)
                x = rect.right() - w;
            else if (m_align & Qt::AlignHCenter)
                x = rect.left() + (rect.width() - w) / 2;
            child->paint(painter, QRectF(x, y, w, h));
            y += h;
        }
    }
    // Cuts the column so that the first part fits into maxHeight. With children of 30, 40 and 50
    // and a maxHeight of 60, the first stays, the second is offered the remaining 30 to split, and
    // the third moves on; if the second cannot be split, it moves on whole. No value is returned
    // both when everything fits and when nothing does, so a caller tells the two apart by the
    // height.
    std::optional<BlockSplit> split(qreal width, qreal maxHeight) const override
    {
        qreal used = 0;
        for (int i = 0; i < m_children.size(); ++i) {
            const BlockPtr &child = m_children[i];
            const qreal h = child->heightFor(childWidth(*child, width));
            if (used + h <= maxHeight) {
                used += h;
                continue;
            }
            QList<BlockPtr> first = m_children.mid(0, i);
            QList<BlockPtr> rest = m_children.mid(i + 1);
            // The child may use only what the children before it have left over, not the full
            // height.
            if (auto parts = child->split(childWidth(*child, width), maxHeight - used)) {
                first.append(parts->first);
                rest.prepend(parts->second);
            } else {
                rest.prepend(child);
            }
            // An empty first part would leave the whole column for the next attempt, and a caller
            // that keeps splitting would make no progress.
            if (first.isEmpty())
                return std::nullopt;
            return BlockSplit { std::make_shared<ColumnBlock>(first, m_align),
                std::make_shared<ColumnBlock>(rest, m_align) };
        }
        return std::nullopt; // it all fits
    }

private:
    static qreal childWidth(const Block &child, qreal width)
    {
        // Fixed-width children keep their natural width, capped at the column's, and the alignment
        // moves them. The others get the full width, so for them every alignment gives the same
        // position and a text has to align itself.
        return child.fixedWidth() ? std::min(child.naturalWidth(), width) : width;
    }

    QList<BlockPtr> m_children;
    Qt::Alignment m_align;
};

class RowBlock : public Block
{
public:
    RowBlock(QList<RowItem> items, qreal spacing)
        : m_items(std::move(items))
        , m_spacing(spacing)
    {
    }

    qreal naturalWidth() const override
    {
        // There is one gap fewer than there are items; an empty row is handled apart, as it would
        // otherwise come out at minus one gap.
        qreal total = m_items.isEmpty() ? 0 : m_spacing * (m_items.size() - 1);
        for (const RowItem &item : m_items)
            total += item.block->naturalWidth();
        return total;
    }
    qreal heightFor(qreal width) const override
    {
        // Heights depend on the widths, since texts wrap, so the widths are shared out first.
        const QList<qreal> widths = layout(width);
        qreal tallest = 0;
        for (int i = 0; i < m_items.size(); ++i)
            tallest = std::max(tallest, m_items[i].block->heightFor(widths[i]));
        return tallest;
    }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        const QList<qreal> widths = layout(rect.width());
        qreal x = rect.left();
        for (int i = 0; i < m_items.size(); ++i) {
            const RowItem &item = m_items[i];
            const qreal h = item.block->heightFor(widths[i]);
            // Items stand at the top unless told otherwise. In a row 60 high, an item of 20 starts
            // at 20 when centred and at 40 when set to the bottom.
            qreal y = rect.top();
            if (item.valign & Qt::AlignBottom)
                y = rect.bottom() - h;
            else if (item.valign & Qt::AlignVCenter)
                y = rect.top() + (rect.height() - h) / 2;
            item.block->paint(painter, QRectF(x, y, widths[i], h));
            x += widths[i] + m_spacing;
        }
    }

    // Each item split at the same height; an item that cannot be split moves
    // whole to the rest. The parts keep this width's column positions.
    std::optional<BlockSplit> split(qreal width, qreal maxHeight) const override
    {
        const QList<qreal> widths = layout(width);
        QList<RowItem> first;
        QList<RowItem> rest;
        bool anythingFirst = false;
        for (int i = 0; i < m_items.size(); ++i) {
            const RowItem &item = m_items[i];
            // An empty block stands in wherever an item has nothing in a part, so both parts keep
            // the same number of items and no column shifts sideways.
            BlockPtr top = space(0);
            BlockPtr bottom = space(0);
            if (item.block->heightFor(widths[i]) <= maxHeight) {
                top = item.block;
            } else if (auto parts = item.block->split(widths[i], maxHeight)) {
                top = parts->first;
                bottom = parts->second;
            } else {
                bottom = item.block;
            }
            // A split can hand back a part without height, so the result is measured instead of
            // trusting that a split took place.
            if (top->heightFor(widths[i]) > 0)
                anythingFirst = true;
            // Pinned to the width computed for the whole row and given no flex. Left to
            // themselves, the parts would be laid out from their own shorter contents, and the
            // columns would jump between the two parts.
            first.append({ sized(top, widths[i]), 0, item.valign });
            rest.append({ sized(bottom, widths[i]), 0, item.valign });
        }
        // When no item puts anything into the first part, the row is reported as not splittable
        // instead of yielding an empty top.
        if (!anythingFirst)
            return std::nullopt;
        return BlockSplit { std::make_shared<RowBlock>(first, m_spacing),
            std::make_shared<RowBlock>(rest, m_spacing) };
    }

private:
    // Fixed blocks (pictures, badges) always get their natural width. Other
    // items without flex get theirs too and the flexible ones share what is
    // left; when that does not fit, the items that can give way share the
    // room in proportion to their natural widths, so texts wrap at words
    // rather than one item losing all its room.
    QList<qreal> layout(qreal width) const
    {
        // At width 300 with gaps of 10, a picture of 60, a text of 50 without flex and one
        // flexible item: the gaps leave 280, the picture 220 and the text 170, which goes to the
        // flexible item.
        QList<qreal> widths(m_items.size(), 0);
        qreal available
            = std::max<qreal>(width - (m_items.isEmpty() ? 0 : m_spacing * (m_items.size() - 1)), 0);
        qreal naturalTotal = 0;
        qreal sharedNatural = 0;
        qreal flexTotal = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            const RowItem &item = m_items[i];
            const qreal natural = item.block->naturalWidth();
            // Tested before flex, so a fixed block keeps its width even if it was given a flex
            // value.
            if (item.block->fixedWidth()) {
                widths[i] = natural;
                available -= natural;
                continue;
            }
            // Counts flexible items too, as they take part in the sharing when room is short,
            // while naturalTotal covers only the items without flex.
            sharedNatural += natural;
            if (item.flex > 0) {
                flexTotal += item.flex;
            } else {
                widths[i] = natural;
                naturalTotal += natural;
            }
        }
        // Fixed blocks alone can be wider than the row; the others then get nothing instead of a
        // negative width.
        available = std::max<qreal>(available, 0);
        // Too little room for the items without flex. With 100 available, one of them at 120 and a
        // flexible item at 80, sharedNatural is 200, and they get 60 and 40.
        if (naturalTotal > available) {
            for (int i = 0; i < m_items.size(); ++i) {
                if (!m_items[i].block->fixedWidth())
                    widths[i] = sharedNatural > 0
                        ? m_items[i].block->naturalWidth() * available / sharedNatural
                        : 0;
            }
            return widths;
        }
        const qreal left = available - naturalTotal;
        for (int i = 0; i < m_items.size(); ++i) {
            // An item that gets here has added to flexTotal itself, so the division is never by
            // zero.
            if (m_items[i].flex > 0 && !m_items[i].block->fixedWidth())
                widths[i] = left * m_items[i].flex / flexTotal;
        }
        return widths;
    }

    QList<RowItem> m_items;
    qreal m_spacing;
};

class BoxBlock : public Block
{
public:
    BoxBlock(BlockPtr child, BoxStyle style)
        : m_child(std::move(child))
        , m_style(style)
    {
    }

    qreal naturalWidth() const override { return m_child->naturalWidth() + horizontal(); }
    qreal heightFor(qreal width) const override
    {
        // The child is measured at the width left inside padding and border; a box narrower than
        // those offers it zero.
        return m_child->heightFor(std::max<qreal>(width - horizontal(), 0)) + vertical();
    }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        painter.save();
        // A pen draws half its width on either side of the path, so moving the path in by half
        // keeps the border inside the rectangle: a border of 0.5 moves it by 0.25.
        const qreal inset = m_style.borderWidth / 2;
        const QRectF frame = rect.adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        path.addRoundedRect(frame, m_style.radius, m_style.radius);
        // The fill goes first, because it would otherwise cover the inner half of the border.
        if (m_style.fill.alpha() > 0)
            painter.fillPath(path, m_style.fill);
        if (m_style.borderWidth > 0 && m_style.border.alpha() > 0) {
            painter.setPen(QPen(m_style.border, m_style.borderWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        // Restored before the child is painted, so it does not inherit the border's pen and brush.
        painter.restore();
        const QMarginsF &pad = m_style.padding;
        const qreal b = m_style.borderWidth;
        const QRectF inner
            = rect.adjusted(pad.left() + b, pad.top() + b, -pad.right() - b, -pad.bottom() - b);
        // The child gets its own height at the top of the box. When a parent stretches the box, as
        // with two unequal parts side by side, the fill and border grow and the extra room stays
        // empty below the child.
        m_child->paint(
            painter, QRectF(inner.topLeft(), QSizeF(inner.width(), m_child->heightFor(inner.width()))));
    }
    // Passed on from the child, so a picture keeps its fixed width in rows and columns when it is
    // padded or framed.
    bool fixedWidth() const override { return m_child->fixedWidth(); }

private:
    qreal horizontal() const
    {
        return m_style.padding.left() + m_style.padding.right() + 2 * m_style.borderWidth;
    }
    qreal vertical() const
    {
        return m_style.padding.top() + m_style.padding.bottom() + 2 * m_style.borderWidth;
    }

    BlockPtr m_child;
    BoxStyle m_style;
};

class DrawnBlock : public Block
{
public:
    DrawnBlock(QSizeF size, std::function<void(QPainter &, const QRectF &)> paint)
        : m_size(size)
        , m_paint(std::move(paint))
    {
    }
    qreal naturalWidth() const override { return m_size.width(); }
    qreal heightFor(qreal) const override { return m_size.height(); }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        // Saved around the callback, which may change pen, brush or transform without affecting
        // later blocks.
        painter.save();
        // The callback gets the requested size even if the rectangle differs, so a drawing is not
        // stretched by its parent.
        m_paint(painter, QRectF(rect.topLeft(), m_size));
        painter.restore();
    }
    bool fixedWidth() const override { return true; }

private:
    QSizeF m_size;
    std::function<void(QPainter &, const QRectF &)> m_paint;
};

// Holds a child at one width whatever the parent offers. Rows use it to keep their columns in
// place across a split.
class SizedBlock : public Block
{
public:
    SizedBlock(BlockPtr child, qreal width)
        : m_child(std::move(child))
        , m_width(width)
    {
    }
    qreal naturalWidth() const override { return m_width; }
    qreal heightFor(qreal) const override { return m_child->heightFor(m_width); }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        m_child->paint(painter, QRectF(rect.topLeft(), QSizeF(m_width, m_child->heightFor(m_width))));
    }
    bool fixedWidth() const override { return true; }
    std::optional<BlockSplit> split(qreal, qreal maxHeight) const override
    {
        auto parts = m_child->split(m_width, maxHeight);
        if (!parts)
            return std::nullopt;
        // Both parts are wrapped again; without that they would take whatever width they are
        // offered next.
        return BlockSplit { std::make_shared<SizedBlock>(parts->first, m_width),
            std::make_shared<SizedBlock>(parts->second, m_width) };
    }

private:
    BlockPtr m_child;
    qreal m_width;
};

class RuleBlock : public Block
{
public:
    RuleBlock(QColor from, QColor to, qreal height)
        : m_from(from)
        , m_to(to)
        , m_height(height)
    {
    }
    // Zero natural width and no fixed width, so a rule does not widen a column but is stretched
    // across it.
    qreal naturalWidth() const override { return 0; }
    qreal heightFor(qreal) const override { return m_height; }
    void paint(QPainter &painter, const QRectF &rect) const override
    {
        const QRectF band(rect.left(), rect.top(), rect.width(), m_height);
        // One colour needs no gradient; this is the way rule() comes.
        if (m_from == m_to) {
            painter.fillRect(band, m_from);
            return;
        }
        // The gradient's ends are positions on the page, so it can be built only now that the
        // rectangle is known.
        QLinearGradient gradient(band.topLeft(), band.topRight());
        gradient.setColorAt(0, m_from);
        gradient.setColorAt(1, m_to);
        painter.fillRect(band, gradient);
    }

private:
    QColor m_from;
    QColor m_to;
    qreal m_height;
};

} // namespace

QFont measureFont(const TextStyle &style)
{
    QFont font = baseFont(style);
    // Right only together with measureDevice(), where a size in points equals the size in pixels.
    font.setPointSizeF(style.size);
    return font;
}

QFont paintFont(const TextStyle &style, const QPainter &painter)
{
    // The painter's transform already maps points to device pixels, so the
    // font must come out at `size` pixels before that transform.
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    const qreal dpi = deviceDpi > 0 ? deviceDpi : 72;
    QFont font = baseFont(style);
    // Undoes the scaling by resolution that a point size brings: size 9 on a 1200 dpi printer
    // becomes 0.54 points, which is 9 pixels there, and the painter's transform then enlarges it.
    font.setPointSizeF(style.size * 72.0 / dpi);
    return font;
}

qreal textWidth(const QString &content, const TextStyle &style)
{
    // Measured the way lines are broken, so a text given its natural width
    // never wraps.
    qreal widest = 0;
    // The width is so large that only line breaks in the text itself end a line.
    for (const TextLine &line : breakLines(content, style, 1e6))
        widest = std::max(widest, line.width);
    return widest;
}
BlockPtr text(const QString &content, const TextStyle &style)
{
    return std::make_shared<TextBlock>(content, style);
}

BlockPtr space(qreal height)
{
    return std::make_shared<SpaceBlock>(height);
}

BlockPtr column(QList<BlockPtr> children, Qt::Alignment align)
{
    return std::make_shared<ColumnBlock>(std::move(children), align);
}

BlockPtr row(QList<RowItem> items, qreal spacing)
{
    return std::make_shared<RowBlock>(std::move(items), spacing);
}

BlockPtr box(BlockPtr child, const BoxStyle &style)
{
    return std::make_shared<BoxBlock>(std::move(child), style);
}

BlockPtr padded(BlockPtr child, const QMarginsF &padding)
{
    BoxStyle style;
    style.padding = padding;
    return box(std::move(child), style);
}

BlockPtr sized(BlockPtr child, qreal width)
{
    // The result also counts as fixed width, so a row will not shrink it and a column can align
    // it.
    return std::make_shared<SizedBlock>(std::move(child), width);
}

BlockPtr drawn(QSizeF size, std::function<void(QPainter &, const QRectF &)> paint)
{
    return std::make_shared<DrawnBlock>(size, std::move(paint));
}

void drawImageFitted(QPainter &painter, const QImage &image, const QRectF &target, ImageFit fit)
{
    // Also protects the two divisions below from a zero width or height.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    const qreal sx = target.width() / image.width();
    const qreal sy = target.height() / image.height();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fit == ImageFit::Cover) {
        // The larger factor fills the target and lets the rest stick out. An image of 200 by 100
        // in 60 by 60 has factors 0.3 and 0.6; at 0.6 it becomes 120 by 60, and 30 is clipped on
        // each side.
        const qreal scale = std::max(sx, sy);
        const QSizeF drawn(image.width() * scale, image.height() * scale);
        const QRectF place(target.center().x() - drawn.width() / 2, target.center().y() - drawn.height() / 2,
            drawn.width(), drawn.height());
        // Intersecting keeps a clip that is already set, so the image cannot spill out of an
        // enclosing one.
        painter.setClipRect(target, Qt::IntersectClip);
        painter.drawImage(place, image);
    } else {
        // The smaller factor shows the whole image: the same 200 by 100 becomes 60 by 30 and sits
        // at the bottom left, with the free room above it.
        const qreal scale = std::min(sx, sy);
        const QSizeF drawn(image.width() * scale, image.height() * scale);
        painter.drawImage(
            QRectF(target.left(), target.bottom() - drawn.height(), drawn.width(), drawn.height()), image);
    }
    painter.restore();
}

BlockPtr picture(const QImage &image, QSizeF size, ImageFit fit)
{
    // The image is captured by value, since the block is painted later, when the caller's image
    // may be gone. QImage shares its pixels, so the copy is cheap.
    return drawn(size,
        [image, fit](QPainter &painter, const QRectF &rect) { drawImageFitted(painter, image, rect, fit); });
}

BlockPtr gradientRule(const QColor &from, const QColor &to, qreal height)
{
    return std::make_shared<RuleBlock>(from, to, height);
}

BlockPtr rule(const QColor &color, qreal thickness)
{
    return std::make_shared<RuleBlock>(color, color, thickness);
}

} // namespace sorvik::pdf
