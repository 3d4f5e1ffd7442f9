/*
 * Routes the process's backend through a SpyBackend for the length of one test, and inserts the
 * company, party, item and batch rows a test starts from. The constructor and destructor mirror
 * each other, because the backend, settings cache and clock are process-wide and would reach the
 * next test.
 */
#include "sales_fixture.h"

#include "core/bill_settings_service.h"

namespace sorvik::test {

using namespace sorvik::backend;

SalesFixture::SalesFixture()
    : CompanyFixture({ .name = QStringLiteral("Sharma Traders") })
{
    spy = std::make_shared<SpyBackend>(real);
    setBackend(spy);
    // A value cached by an earlier test would otherwise answer here without any query reaching the
    // spy.
    BillSettingsService::clearCache();
    BillSettingsService::setClock(nullptr);
}

SalesFixture::~SalesFixture()
{
    BillSettingsService::clearCache();
    BillSettingsService::setClock(nullptr);
    // Runs before the base class destructor, so the process lets go of the spy first.
    setBackend(nullptr);
}

QString SalesFixture::addCompany(const QString &name)
{
    return insert(QStringLiteral("companies"),
        Record { { QStringLiteral("company_name"), name }, { QStringLiteral("name"), name } });
}

QString SalesFixture::addCustomer(const QString &name, double balance, const QString &type)
{
    return insert(QStringLiteral("parties"),
        Record { { QStringLiteral("company_id"), company }, { QStringLiteral("party_name"), name },
            { QStringLiteral("party_type"), type }, { QStringLiteral("balance"), balance } });
}

QString SalesFixture::addItem(const QString &name, double stock)
{
    return insert(QStringLiteral("items"),
        Record { { QStringLiteral("company_id"), company }, { QStringLiteral("name"), name },
            { QStringLiteral("current_stock"), stock } });
}

QString SalesFixture::addBatch(const QString &itemId, const QString &batchNo, double stock, double salePrice)
{
    const QString id = insert(QStringLiteral("batches"),
        Record { { QStringLiteral("company_id"), company }, { QStringLiteral("item_id"), itemId },
            { QStringLiteral("batch_no"), batchNo }, { QStringLiteral("batch_stock"), stock },
            { QStringLiteral("sale_price"), salePrice } });
    // Must follow the insert, so that the item's stock counts the new batch too.
    holdSumOfBatches(itemId);
    return id;
}

} // namespace sorvik::test
