#include "sales_fixture.h"

#include "core/app_globals.h"
#include "core/bill_settings_service.h"

#include <QtTest>

namespace sorvik::test {

using namespace sorvik::backend;

SalesFixture::SalesFixture()
{
    QVERIFY2(dir.isValid(), "no temporary folder");
    real = std::make_shared<embedded::EmbeddedBackend>(dir.path());
    spy = std::make_shared<SpyBackend>(real);
    setBackend(spy);
    company = addCompany(QStringLiteral("Sharma Traders"));
    AppGlobals::currentCompanyId = company;
    AppGlobals::currentBusinessCategory = QStringLiteral("General");
    AppGlobals::clearStaff();
    BillSettingsService::clearCache();
    BillSettingsService::setClock(nullptr);
    spy->clear();
}

SalesFixture::~SalesFixture()
{
    BillSettingsService::clearCache();
    BillSettingsService::setClock(nullptr);
    setBackend(nullptr);
}

QString SalesFixture::insert(const QString &table, const Record &row)
{
    auto outcome = await(real->from(table).insert(row).select(QStringLiteral("id")).single());
    if (outcome.error)
        qFatal("insert into %s failed: %s", qPrintable(table), outcome.error->what());
    return outcome.value->value(QStringLiteral("id")).toString();
}

Record SalesFixture::row(const QString &table, const QString &id)
{
    auto outcome = await(real->from(table).select(QStringLiteral("*")).eq(QStringLiteral("id"), id).maybeSingle());
    if (outcome.error)
        qFatal("read of %s failed: %s", qPrintable(table), outcome.error->what());
    return outcome.value->value_or(Record());
}

Records SalesFixture::rows(const QString &table, const QString &column, const QString &value)
{
    auto outcome = await(real->from(table).select(QStringLiteral("*")).eq(column, value).execute());
    if (outcome.error)
        qFatal("read of %s failed: %s", qPrintable(table), outcome.error->what());
    return *outcome.value;
}

double SalesFixture::number(const QString &table, const QString &id, const QString &column)
{
    return row(table, id).value(column).toDouble();
}

void SalesFixture::update(const QString &table, const QString &id, const Record &changes)
{
    auto outcome = await(real->from(table).update(changes).eq(QStringLiteral("id"), id).execute());
    if (outcome.error)
        qFatal("update of %s failed: %s", qPrintable(table), outcome.error->what());
}

QString SalesFixture::addCompany(const QString &name)
{
    return insert(QStringLiteral("companies"), Record{{QStringLiteral("company_name"), name}, {QStringLiteral("name"), name}});
}

QString SalesFixture::addCustomer(const QString &name, double balance, const QString &type)
{
    return insert(QStringLiteral("parties"), Record{{QStringLiteral("company_id"), company},
                                                    {QStringLiteral("party_name"), name},
                                                    {QStringLiteral("party_type"), type},
                                                    {QStringLiteral("balance"), balance}});
}

QString SalesFixture::addItem(const QString &name, double stock)
{
    return insert(QStringLiteral("items"), Record{{QStringLiteral("company_id"), company},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("current_stock"), stock}});
}

QString SalesFixture::addBatch(const QString &itemId, const QString &batchNo, double stock, double salePrice)
{
    return insert(QStringLiteral("batches"), Record{{QStringLiteral("company_id"), company},
                                                    {QStringLiteral("item_id"), itemId},
                                                    {QStringLiteral("batch_no"), batchNo},
                                                    {QStringLiteral("batch_stock"), stock},
                                                    {QStringLiteral("sale_price"), salePrice}});
}

} // namespace sorvik::test
