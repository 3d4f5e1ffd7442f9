#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Reads finished PDFs back with poppler's command-line tools.
namespace pdfreader {

// `pdftotext -layout` of the whole document, or of one page (1-based).
QString text(const QByteArray &pdf, int page = 0);
int pageCount(const QByteArray &pdf);
// The first page's size in points, as pdfinfo reports it.
QSizeF pageSize(const QByteArray &pdf);
// The box of every word on every page, in points from the page's top left.
QList<QRectF> wordBoxes(const QByteArray &pdf);

// One page rendered by pdftoppm at `dpi`.
QImage pageImage(const QByteArray &pdf, int page, int dpi = 50);
// How many pixels of the image have exactly this colour.
int pixelsOf(const QImage &image, QColor color);

// Texts that pdftotext -layout spaced out on one line, joined by single spaces.
QString squeezed(const QString &text);

} // namespace pdfreader
