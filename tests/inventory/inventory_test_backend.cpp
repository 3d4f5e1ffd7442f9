/*
 * Stores a company, makes it the current one in the process-wide AppGlobals, and runs the tests'
 * row queries synchronously. The company is inserted first because the globals need its id. Each
 * query helper waits through awaitOrFail, passing a text that names the operation and table.
 */
#include "inventory_test_backend.h"

#include "core/app_globals.h"
#include "support/await.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>

namespace sorvik::test {

InventoryTestBackend::InventoryTestBackend(const QString &businessCategory)
{
    requireIsolatedHome();
    m_companyId = m_backend.insertCompany({ { "company_name", "Test Traders" }, { "name", "Test Traders" },
        { "business_category", businessCategory } });
    AppGlobals::currentCompanyId = m_companyId;
    AppGlobals::currentCompanyName = QStringLiteral("Test Traders");
    AppGlobals::currentBusinessCategory = businessCategory;
    AppGlobals::clearStaff();
}

InventoryTestBackend::~InventoryTestBackend()
{
    // The globals outlive this object, so they are reset here to keep one test's company from
    // reaching the next.
    AppGlobals::clearCompany();
    AppGlobals::currentBusinessCategory = QStringLiteral("General");
}

backend::Record InventoryTestBackend::insert(const QString &table, backend::Record row) const
{
    return awaitOrFail(backend::backend().from(table).insert(row).select().single(), "insert into " + table);
}

backend::Records InventoryTestBackend::rows(
    const QString &table, const QString &column, const QString &value) const
{
    return awaitOrFail(backend::backend().from(table).select().eq(column, value).execute(), "select from " + table);
}

// An empty optional stands for an id that has no row.
std::optional<backend::Record> InventoryTestBackend::row(const QString &table, const QString &id) const
{
    return awaitOrFail(backend::backend().from(table).select().eq(QStringLiteral("id"), id).maybeSingle(),
        "select from " + table);
}

} // namespace sorvik::test
