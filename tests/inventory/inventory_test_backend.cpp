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

namespace {

// QCoro::waitFor does not come back from a task that throws, so every call
// catches inside its own coroutine and a failure ends the test program.
template <typename T> QCoro::Task<T> orFail(QCoro::Task<T> task, QString what)
{
    try {
        co_return co_await std::move(task);
    } catch (const backend::BackendError &error) {
        qFatal("%s failed: %s", qPrintable(what), qPrintable(error.toString()));
    }
    co_return T {};
}

} // namespace

backend::Record InventoryTestBackend::insert(const QString &table, backend::Record row) const
{
    return QCoro::waitFor(
        orFail(backend::backend().from(table).insert(row).select().single(), "insert into " + table));
}

backend::Records InventoryTestBackend::rows(
    const QString &table, const QString &column, const QString &value) const
{
    return QCoro::waitFor(
        orFail(backend::backend().from(table).select().eq(column, value).execute(), "select from " + table));
}

std::optional<backend::Record> InventoryTestBackend::row(const QString &table, const QString &id) const
{
    return QCoro::waitFor(
        orFail(backend::backend().from(table).select().eq(QStringLiteral("id"), id).maybeSingle(),
            "select from " + table));
}

} // namespace sorvik::test
