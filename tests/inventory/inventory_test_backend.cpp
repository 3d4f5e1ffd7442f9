#include "inventory_test_backend.h"

#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>

namespace sorvik::test {

InventoryTestBackend::InventoryTestBackend(const QString &businessCategory)
{
    requireIsolatedHome();
    backend::setBackend(std::make_shared<backend::embedded::EmbeddedBackend>(m_dir.path()));
    const backend::Record company = insert(QStringLiteral("companies"),
        { { "company_name", "Test Traders" }, { "name", "Test Traders" },
            { "business_category", businessCategory } });
    m_companyId = company.value(QStringLiteral("id")).toString();
    AppGlobals::currentCompanyId = m_companyId;
    AppGlobals::currentCompanyName = QStringLiteral("Test Traders");
    AppGlobals::currentBusinessCategory = businessCategory;
    AppGlobals::clearStaff();
}

InventoryTestBackend::~InventoryTestBackend()
{
    AppGlobals::clearCompany();
    AppGlobals::currentBusinessCategory = QStringLiteral("General");
    backend::setBackend(nullptr);
}

backend::Record InventoryTestBackend::insert(const QString &table, backend::Record row) const
{
    return QCoro::waitFor(backend::backend().from(table).insert(row).select().single());
}

backend::Records InventoryTestBackend::rows(
    const QString &table, const QString &column, const QString &value) const
{
    return QCoro::waitFor(backend::backend().from(table).select().eq(column, value).execute());
}

std::optional<backend::Record> InventoryTestBackend::row(const QString &table, const QString &id) const
{
    return QCoro::waitFor(backend::backend().from(table).select().eq(QStringLiteral("id"), id).maybeSingle());
}

} // namespace sorvik::test
