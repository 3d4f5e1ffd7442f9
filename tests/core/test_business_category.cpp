/*
 * Checks which traits each business category switches on and that the offered list holds the names
 * with traits of their own. traits_data fills a table, and traits compares each flag with the
 * column named in its QTEST call, so the column names must stay the same in both functions.
 */
#include "core/business_category.h"

#include <QTest>

using namespace sorvik;

class TestBusinessCategory : public QObject
{
    Q_OBJECT
private slots:
    void traits_data();
    void traits();
    void everyOfferedCategoryIsKnown();
};

void TestBusinessCategory::traits_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("sizes");
    QTest::addColumn<bool>("weight");
    QTest::addColumn<bool>("expiry");
    QTest::addColumn<bool>("newestBatch");
    QTest::addColumn<bool>("saleBatchFields");
    QTest::newRow("general") << "General" << false << false << true << false << true;
    QTest::newRow("pharmacy") << "Pharmacy" << false << false << true << false << true;
    QTest::newRow("clothing") << "Clothing" << true << false << false << false << true;
    QTest::newRow("food store") << "Food Store" << false << true << true << false << true;
    // The one row with newestBatch set and saleBatchFields cleared; a meat shop otherwise has the
    // flags of a food store.
    QTest::newRow("meat shop") << "Meat Shop" << false << true << true << true << false;
    // Names compare exactly; anything else acts as "General".
    QTest::newRow("other case") << "clothing" << false << false << true << false << true;
    QTest::newRow("empty") << "" << false << false << true << false << true;
}

void TestBusinessCategory::traits()
{
    QFETCH(QString, category);
    const CategoryTraits t = categoryTraits(category);
    QTEST(t.sizeVariations, "sizes");
    QTEST(t.weightAndUnit, "weight");
    QTEST(t.batchNumbersAndExpiry, "expiry");
    QTEST(t.newestBatchWhenSelling, "newestBatch");
    QTEST(t.batchFieldsOnSaleLines, "saleBatchFields");
}

void TestBusinessCategory::everyOfferedCategoryIsKnown()
{
    const QStringList offered = businessCategories();
    QCOMPARE(offered.first(), QStringLiteral("General"));
    // These three have flags that differ from General's. Since names match exactly, an offered
    // name spelled otherwise would quietly get General's traits.
    for (const QString &name :
        { QStringLiteral("Clothing"), QStringLiteral("Food Store"), QStringLiteral("Meat Shop") })
        QVERIFY2(offered.contains(name), qPrintable(name));
}

QTEST_MAIN(TestBusinessCategory)
#include "test_business_category.moc"
