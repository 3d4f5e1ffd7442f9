/*
 * Draws the sales icons from SVG fragments, as a QIcon or a fixed-size label. Both go through
 * render(), which wraps the fragment in a coloured SVG, paints it at double resolution and keeps
 * the result in Qt's global pixmap cache.
 */
#include "features/sales/common/sales_icons.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace sorvik::sales {

namespace {

// 24x24 line drawings; "C" is replaced by the colour.
QString shapes(SalesIcon which)
{
    // A new enumerator needs its own case here, or it falls through to the empty string and draws
    // nothing.
    switch (which) {
    case SalesIcon::PersonSearch:
        return QStringLiteral("<circle cx='9' cy='8' r='4'/><path d='M2 21c0-4 3-7 7-7 1.5 0 2.8.4 3.9 1.1'/>"
                              "<circle cx='17' cy='17' r='3'/><path d='M19.2 19.2L22 22'/>");
    case SalesIcon::Calendar:
        return QStringLiteral(
            "<rect x='3' y='5' width='18' height='16' rx='2'/><path d='M3 10h18M8 3v4M16 3v4'/>");
    case SalesIcon::Cart:
        return QStringLiteral("<path d='M2 3h3l2.5 12h11L21 7H6.2'/><circle cx='9' cy='20' r='1.5'/><circle "
                              "cx='17' cy='20' r='1.5'/>");
    case SalesIcon::Lock:
        return QStringLiteral(
            "<rect x='5' y='11' width='14' height='10' rx='2'/><path d='M8 11V7a4 4 0 0 1 8 0v4'/>");
    case SalesIcon::Trash:
        return QStringLiteral("<path d='M4 7h16M9 7V4h6v3M6 7l1 14h10l1-14M10 11v6M14 11v6'/>");
    case SalesIcon::Pdf:
        return QStringLiteral("<path d='M6 2h9l5 5v15H6z'/><path d='M15 2v5h5M9 13h6M9 17h6'/>");
    }
    return QString();
}

QPixmap render(SalesIcon which, const QColor &colour, int size)
{
    // Every editor and list opened draws the same few: each is drawn once.
    const QString key
        = QStringLiteral("salesIcon:%1:%2:%3").arg(int(which)).arg(colour.name(QColor::HexArgb)).arg(size);
    // The cache may drop entries when it is full, so a miss is normal and just draws the icon
    // again.
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn))
        return drawn;
    const QString svg = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
        "stroke='%1' stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
                            .arg(colour.name(), shapes(which));
    QSvgRenderer renderer(svg.toUtf8());
    // Twice the pixels with a device ratio of 2 keeps the logical size: size 24 gives 48x48 pixels
    // shown as 24x24.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting must end before the pixmap is changed, cached or returned.
    painter.end();
    pixmap.setDevicePixelRatio(2.0);
    // Stored after the ratio is set, so a cache hit has the right logical size too.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QIcon salesIcon(SalesIcon which, const QColor &colour)
{
    return QIcon(render(which, colour, 24));
}

QLabel *iconLabel(SalesIcon which, int size, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(render(which, colour, size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace sorvik::sales
