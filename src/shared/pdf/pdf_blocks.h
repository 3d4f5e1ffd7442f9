#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace sorvik::pdf {

// A small box layout for printed documents. Every length is in points; the
// page renderer scales the painter so that one unit is one point whatever the
// device's resolution, and text is always measured as on a 72 dpi device.

struct TextStyle
{
    qreal size = 9;
    bool bold = false;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    qreal letterSpacing = 0;
    // A word wider than the text's width is cut where it must (a long name
    // in a narrow column); otherwise it runs over rather than print as two
    // halves (an amount).
    bool breakLongWords = false;
};

// The font of a style for measuring (72 dpi).
QFont measureFont(const TextStyle &style);
// The font of a style for drawing with `painter`, whose transform maps points
// to device pixels.
QFont paintFont(const TextStyle &style, const QPainter &painter);
// The printed width of one line of text.
qreal textWidth(const QString &text, const TextStyle &style);

class Block
{
public:
    virtual ~Block() = default;
    // Width the block wants when nothing wraps.
    virtual qreal naturalWidth() const = 0;
    virtual qreal heightFor(qreal width) const = 0;
    virtual void paint(QPainter &painter, const QRectF &rect) const = 0;
    // Fixed blocks keep their natural width inside a column (pictures, badges).
    virtual bool fixedWidth() const { return false; }
    // The part that fits `maxHeight` at `width` and the rest, for blocks that
    // can run onto the next page; none when the block cannot be split there.
    virtual std::optional<std::pair<std::shared_ptr<const Block>, std::shared_ptr<const Block>>> split(
        qreal width, qreal maxHeight) const
    {
        Q_UNUSED(width);
        Q_UNUSED(maxHeight);
        return std::nullopt;
    }
};
using BlockPtr = std::shared_ptr<const Block>;
using BlockSplit = std::pair<BlockPtr, BlockPtr>;

// Text that wraps at word boundaries and keeps "\n" line breaks.
BlockPtr text(const QString &content, const TextStyle &style = {});
// Empty vertical space.
BlockPtr space(qreal height);
// Children one under the other, each given the full width, except fixed
// blocks, which are placed by `align` (left, right or centre).
BlockPtr column(QList<BlockPtr> children, Qt::Alignment align = Qt::AlignLeft);

struct RowItem
{
    BlockPtr block;
    qreal flex = 0; // 0: the block's natural width; otherwise a share of what is left
    Qt::Alignment valign = Qt::AlignTop;
};
BlockPtr row(QList<RowItem> items, qreal spacing = 0);

struct BoxStyle
{
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    qreal borderWidth = 0;
    qreal radius = 0;
    QMarginsF padding;
};
BlockPtr box(BlockPtr child, const BoxStyle &style);
BlockPtr padded(BlockPtr child, const QMarginsF &padding);

// A block held at exactly `width`.
BlockPtr sized(BlockPtr child, qreal width);

// A fixed-size block painted by a function (badges, symbols).
BlockPtr drawn(QSizeF size, std::function<void(QPainter &, const QRectF &)> paint);

enum class ImageFit { Cover, ContainBottomLeft };
// An image in a fixed box; a null image gives an empty box.
BlockPtr picture(const QImage &image, QSizeF size, ImageFit fit);
void drawImageFitted(QPainter &painter, const QImage &image, const QRectF &box, ImageFit fit);

// A horizontal band shaded from one colour to another.
BlockPtr gradientRule(const QColor &from, const QColor &to, qreal height);
// A full-width thin line.
BlockPtr rule(const QColor &color, qreal thickness);

} // namespace sorvik::pdf
