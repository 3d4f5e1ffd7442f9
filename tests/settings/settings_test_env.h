#pragma once

#include "backend/backend_client.h"
#include "core/app_globals.h"
#include "core/bill_settings_service.h"
#include "support/await.h"
#include "support/test_backend.h"

#include <memory>

namespace sorvik::test {

// A fresh embedded backend (preferences in its folder) with one company
// chosen, in owner mode.
struct SettingsTestEnv
{
    std::unique_ptr<TestBackend> backend = std::make_unique<TestBackend>(TestBackend::Prefs::InFolder);
    QString company = createTestCompany(QStringLiteral("Asha Medicals"));

    SettingsTestEnv()
    {
        AppGlobals::currentCompanyId = company;
        AppGlobals::clearStaff();
        BillSettingsService::clearCache();
    }
    ~SettingsTestEnv()
    {
        AppGlobals::currentCompanyId.reset();
        AppGlobals::clearStaff();
        BillSettingsService::clearCache();
    }

    backend::Records rows(const QString &table) const
    {
        return awaitOrFail(backend::backend().from(table).select(QStringLiteral("*")).execute(), table);
    }

    backend::Records rowsOf(const QString &table, const QString &companyId) const
    {
        return awaitOrFail(
            backend::backend().from(table).select(QStringLiteral("*")).eq(QStringLiteral("company_id"), companyId).execute(),
            table);
    }

    QString insert(const QString &table, const backend::Record &row) const
    {
        return awaitOrFail(backend::backend().from(table).insert(row).select(QStringLiteral("id")).single(), table)
            .value(QStringLiteral("id"))
            .toString();
    }
};

} // namespace sorvik::test
