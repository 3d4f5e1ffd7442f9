/*
 * Registers two fonts embedded as resources with Qt's font database and makes the first family
 * found the application font; loading caches the name, so a later call returns at once.
 */
#include "shared/desktop/app_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace sorvik {

QString loadBundledFonts()
{
    static QString family;
    if (!family.isEmpty())
        return family;
    for (const char *path : { ":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf" }) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        if (id >= 0 && family.isEmpty()) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                family = families.first();
        }
    }
    return family;
}

void installApplicationFont()
{
    const QString family = loadBundledFonts();
    if (family.isEmpty())
        return;
    QFont font(family);
    // pointSizeF() is -1 for a font sized in pixels, so 10 points stands in then.
    font.setPointSizeF(QGuiApplication::font().pointSizeF() > 0 ? QGuiApplication::font().pointSizeF() : 10);
    QGuiApplication::setFont(font);
}

} // namespace sorvik
