#include "features/inventory/item_import_cells.h"
#include "features/inventory/item_import_rows.h"
#include "support/xlsx_workbooks.h"

#include <QTest>

using namespace sorvik;
using namespace sorvik::inventory;

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The rows a workbook with this header and these product rows yields.
QList<ItemImportRow> mapped(const QStringList &header, const QList<QVariantList> &rows)
{
    QList<QVariantList> sheet{QVariantList(header.begin(), header.end())};
    sheet.append(rows);
    const ItemImportReading reading = readItemImportSheet(test::xlsxWorkbook(sheet));
    if (!reading.error.isEmpty())
        qWarning() << reading.error;
    return reading.rows;
}

ItemImportRow productRow(const QString &name, const char *stock = "0")
{
    ItemImportRow row;
    row.name = name;
    row.currentStock = dec(stock);
    return row;
}

} // namespace

class TestItemImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gstCells_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("rate"); // "" when the row is invalid
        QTest::newRow("fraction") << QVariant(0.18) << "18";
        QTest::newRow("percent text") << QVariant(QStringLiteral("18%")) << "18";
        QTest::newRow("one") << QVariant(1.0) << "1";
        QTest::newRow("one percent") << QVariant(QStringLiteral("1%")) << "1";
        QTest::newRow("half percent") << QVariant(QStringLiteral("0.5 %")) << "0.5";
        QTest::newRow("empty") << QVariant() << "0";
        QTest::newRow("words") << QVariant(QStringLiteral("GST 12%")) << "";
        QTest::newRow("above 100") << QVariant(128.0) << "";
    }
    void gstCells()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, rate);
        const QList<ItemImportRow> rows = mapped({"Name", "GST"}, {{QStringLiteral("Tea"), cell}});
        QCOMPARE(rows.size(), 1);
        if (rate.isEmpty()) {
            QVERIFY(!rows[0].isValid());
            QVERIFY2(rows[0].problem.contains(QStringLiteral("GST %")), qPrintable(rows[0].problem));
        } else {
            QVERIFY2(rows[0].isValid(), qPrintable(rows[0].problem));
            QCOMPARE(rows[0].gstRate, *Decimal::parse(rate));
        }
    }

    void numberCells_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("price"); // "" when the row is invalid
        QTest::newRow("number") << QVariant(19.99) << "19.99";
        QTest::newRow("rupee and grouping") << QVariant(QStringLiteral("₹ 1,200")) << "1200";
        QTest::newRow("indian grouping") << QVariant(QStringLiteral("1,50,000")) << "150000";
        QTest::newRow("empty") << QVariant() << "0";
        QTest::newRow("letters after digits") << QVariant(QStringLiteral("12abc")) << "";
        QTest::newRow("negative") << QVariant(-5.0) << "";
        QTest::newRow("beyond 100 crore") << QVariant(2e9) << "";
    }
    void numberCells()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, price);
        const QList<ItemImportRow> rows = mapped({"Name", "Sale Price"}, {{QStringLiteral("Tea"), cell}});
        QCOMPARE(rows.size(), 1);
        if (price.isEmpty()) {
            QVERIFY(!rows[0].isValid());
            QVERIFY2(rows[0].problem.startsWith(QStringLiteral("Sale Price")), qPrintable(rows[0].problem));
        } else {
            QVERIFY2(rows[0].isValid(), qPrintable(rows[0].problem));
            QCOMPARE(rows[0].salePrice, *Decimal::parse(price));
        }
    }

    void expiryCells_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QDate>("month"); // invalid date: the row is invalid
        QTest::newRow("serial day") << QVariant(45717.0) << QDate(2025, 3, 1);
        QTest::newRow("M/YY") << QVariant(QStringLiteral("3/25")) << QDate(2025, 3, 1);
        QTest::newRow("MM-YYYY") << QVariant(QStringLiteral("12-2026")) << QDate(2026, 12, 1);
        QTest::newRow("ISO date") << QVariant(QStringLiteral("2025-03-15")) << QDate(2025, 3, 1);
        QTest::newRow("month 13") << QVariant(QStringLiteral("13/2025")) << QDate();
        QTest::newRow("month name") << QVariant(QStringLiteral("Mar-25")) << QDate();
        QTest::newRow("bare year") << QVariant(2025.0) << QDate();
    }
    void expiryCells()
    {
        QFETCH(QVariant, cell);
        QFETCH(QDate, month);
        const QList<ItemImportRow> rows = mapped({"Name", "Expiry"}, {{QStringLiteral("Tea"), cell}});
        QCOMPARE(rows.size(), 1);
        if (month.isValid()) {
            QVERIFY2(rows[0].isValid(), qPrintable(rows[0].problem));
            QCOMPARE(rows[0].expiryMonth, std::optional<QDate>(month));
        } else {
            QVERIFY(!rows[0].isValid());
            QVERIFY2(rows[0].problem.startsWith(QStringLiteral("Expiry \"")), qPrintable(rows[0].problem));
        }
    }

    void hsnLosesOneTrailingZero()
    {
        QCOMPARE(normalizeHsn("30.0"), QStringLiteral("30"));
        QCOMPARE(normalizeHsn("30.00"), QStringLiteral("30.00"));
        const QList<ItemImportRow> rows = mapped({"Name", "HSN"}, {{QStringLiteral("Tea"), QStringLiteral("30.0")}});
        QCOMPARE(rows.value(0).hsnCode, QStringLiteral("30"));
    }

    void headersNameTheirColumns()
    {
        // Leftmost wins; "Stock" and "Stock Qty" name nothing, so the stock is column G.
        const QList<ItemImportRow> rows = mapped(
            {"Item", "Name", "Rate", "Stock", "Stock Qty", "Sale Price (₹)", "Opening?", "HSN/SAC", "Lot No"},
            {{QStringLiteral("Tea"), QStringLiteral("Other"), 30.0, 5.0, 6.0, 45.0, 7.0, QStringLiteral("0902"),
                QStringLiteral("L1")}});
        QCOMPARE(rows.size(), 1);
        const ItemImportRow &row = rows[0];
        QCOMPARE(row.name, QStringLiteral("Tea"));
        QCOMPARE(row.purchasePrice, dec("30"));
        QCOMPARE(row.salePrice, dec("45"));
        QCOMPARE(row.currentStock, dec("7"));
        QCOMPARE(row.hsnCode, QStringLiteral("0902"));
        QCOMPARE(row.batchNo, QStringLiteral("L1"));
        QCOMPARE(row.category, QStringLiteral("Other")); // column B by position
    }

    void unknownHeadersFallBackToPositions()
    {
        const QList<ItemImportRow> rows = mapped({"a", "b", "c", "d", "e", "f", "g"},
            {{QStringLiteral("Tea"), QStringLiteral("Drinks"), 902.0, 0.05, 45.0, 50.0, 12.0},
                {QStringLiteral("  "), QStringLiteral("skipped")}, {QStringLiteral("Salt")}});
        QCOMPARE(rows.size(), 2); // the header row and the nameless row are not products
        ItemImportRow tea;
        tea.name = "Tea";
        tea.category = "Drinks";
        tea.hsnCode = "902";
        tea.gstRate = dec("5");
        tea.salePrice = dec("45");
        tea.mrp = dec("50");
        tea.currentStock = dec("12");
        QCOMPARE(rows[0], tea);
        QCOMPARE(rows[1], productRow("Salt"));
    }
};

QTEST_GUILESS_MAIN(TestItemImport)
#include "test_item_import.moc"
