/*
 * Checks how the stock of an item row becomes a whole number, a low-stock flag and a label. A
 * table feeds each value through all three functions, using rows from item(), which leaves the
 * column out when the value is undefined. The last test sets the whole-number rule against the one
 * that compares the stored value.
 */
#include "core/stock_levels.h"

#include <QJsonObject>
#include <QTest>

using namespace sorvik;
using sorvik::backend::Record;

namespace {

Record item(QJsonValue stock)
{
    Record row { { "id", "1" }, { "name", "Tea" } };
    if (!stock.isUndefined())
        row.insert("current_stock", stock);
    return row;
}

} // namespace

class TestStockLevels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeStockAndLowStock_data()
    {
        QTest::addColumn<QJsonValue>("stock");
        QTest::addColumn<long long>("whole");
        QTest::addColumn<bool>("low");
        QTest::newRow("5 is low") << QJsonValue(5) << 5LL << true;
        QTest::newRow("6 is not") << QJsonValue(6) << 6LL << false;
        QTest::newRow("5.9 counts as 5") << QJsonValue(5.9) << 5LL << true;
        QTest::newRow("missing counts as 0") << QJsonValue(QJsonValue::Undefined) << 0LL << true;
        QTest::newRow("null counts as 0") << QJsonValue(QJsonValue::Null) << 0LL << true;
        // The fraction is dropped towards zero; rounding down would give -3.
        QTest::newRow("below zero") << QJsonValue(-2.5) << -2LL << true;
        QTest::newRow("large") << QJsonValue(1200.75) << 1200LL << false;
    }
    void wholeStockAndLowStock()
    {
        QFETCH(QJsonValue, stock);
        QFETCH(long long, whole);
        QFETCH(bool, low);
        QCOMPARE(stock::wholeStock(item(stock)), whole);
        QCOMPARE(stock::isLowStock(item(stock)), low);
        QCOMPARE(stock::stockLabel(item(stock)), QString::number(whole) + " in stock");
    }

    void exportComparesTheStoredValue()
    {
        // 5.5 counts as 5 whole and is low, while the stored 5.5 is above 5 and is not.
        QVERIFY(stock::isLowStock(item(5.5)));
        QVERIFY(!stock::isLowStockStored(item(5.5)));
    }
};

QTEST_MAIN(TestStockLevels)
#include "test_stock_levels.moc"
