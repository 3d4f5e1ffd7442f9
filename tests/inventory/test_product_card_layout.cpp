// Where a product card puts its parts, at widths from a phone-sized window
// to a wide one, with and without the selection check box.
#include "features/inventory/product_card_layout.h"

#include <QApplication>
#include <QTest>

using namespace sorvik;
using inventory::ProductCardLayout;

// Each table row feeds one layout call, and the resulting rectangles are checked against the row,
// the card and each other. Nothing is painted.
class TestProductCardLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with partsStayInTheCard() by the _data suffix and runs that once per row.
    // Column names and types must match the QFETCH lines there.
    void partsStayInTheCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("selecting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        // Five repeats of 29 characters give 145, cut to 130, so the name ends mid-word in "Pre"
        // and not in a space.
        const QString longName = QStringLiteral("Extra Long Premium Assam Tea ").repeated(5).left(130);
        QTest::newRow("narrow, long name") << 320 << false << longName << true;
        QTest::newRow("narrow, selecting, long name") << 320 << true << longName << true;
        QTest::newRow("wide, long name") << 2400 << false << longName << false;
        QTest::newRow("narrow, short name") << 320 << false << QStringLiteral("Salt") << false;
        QTest::newRow("narrow, selecting, short name") << 320 << true << QStringLiteral("Salt") << false;
    }
    void partsStayInTheCard()
    {
        QFETCH(int, width);
        QFETCH(bool, selecting);
        QFETCH(QString, name);
        QFETCH(bool, elided);
        inventory::ProductRowView view;
        view.name = name;
        view.detailLine = QStringLiteral("HSN: 0902");
        view.priceText = QStringLiteral("₹1234567.50");
        view.stockText = QStringLiteral("12345 in stock");
        const auto fonts = inventory::ProductCardFonts::from(QApplication::font());
        const int height = inventory::productRowHeight(fonts);
        // The top of 40 exposes a layout that assumes its row starts at y = 0.
        const QRect row(0, 40, width, height);
        const ProductCardLayout card = inventory::layoutProductCard(row, view, selecting, fonts);

        QVERIFY(row.contains(card.card));
        QCOMPARE(row.bottom() - card.card.bottom(), inventory::kProductRowGap);
        QCOMPARE(!card.check.isEmpty(), selecting);
        for (const QRect &part :
            { card.check, card.icon, card.name, card.detail, card.price, card.stock, card.dots }) {
            // Without selection the check rectangle is empty, and QRect::contains() returns false
            // for a null one.
            if (!part.isEmpty())
                QVERIFY(card.card.contains(part));
        }
        // Figures whole and clear of the texts; the check box before the icon.
        QCOMPARE(card.price.size(), card.priceNeeded);
        QCOMPARE(card.stock.size(), card.stockNeeded);
        // QRect::right() is the last column inside, so strict less-than means no shared column.
        QVERIFY(card.name.right() < std::min(card.price.left(), card.stock.left()));
        QVERIFY(!card.name.intersects(card.icon));
        if (selecting)
            QVERIFY(card.check.right() < card.icon.left());
        // U+2026 is the ellipsis character that marks a shortened name.
        QCOMPARE(card.elidedName.endsWith(QChar(0x2026)), elided);
        QCOMPARE(card.elidedName == name, !elided);
    }
};

// Supplies the QApplication that the font lookup needs.
QTEST_MAIN(TestProductCardLayout)
#include "test_product_card_layout.moc"
