/*
 * Checks that the bundled application font can draw the rupee sign itself and comes with a real
 * bold face. Both tests inspect the QRawFont that Qt resolved, because a QFont is only a request
 * and ordinary text drawing can borrow a missing glyph from another family.
 */
#include "shared/desktop/app_fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainterPath>
#include <QRawFont>
#include <QTest>

class TestAppFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bundledFontDrawsTheRupeeSign()
    {
        sorvik::installApplicationFont();
        QCOMPARE(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
        QFontMetrics metrics(QApplication::font());
        QVERIFY(metrics.inFont(QChar(0x20B9)));
        // The glyph must be a real one, not the font's empty box.
        QRawFont raw = QRawFont::fromFont(QApplication::font());
        const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("\u20B9"));
        QCOMPARE(glyphs.size(), 1);
        // Glyph index 0 stands for a character the font does not map.
        QVERIFY(glyphs.first() != 0);
        QVERIFY(!raw.pathForGlyph(glyphs.first()).isEmpty());
    }

    void boldWeightIsBundledToo()
    {
        QFont bold(sorvik::loadBundledFonts());
        bold.setBold(true);
        QRawFont raw = QRawFont::fromFont(bold);
        QCOMPARE(raw.weight(), int(QFont::Bold));
    }
};

QTEST_MAIN(TestAppFonts)
#include "test_app_fonts.moc"
