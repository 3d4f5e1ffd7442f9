#pragma once

#include "core/bill_settings_service.h"
#include "shared/desktop/session/app_globals.h"
#include "support/await.h"
#include "support/company_fixture.h"

namespace sorvik::test {

// The company fixture ("Asha Medicals", preferences in its folder) with the
// bill settings cache emptied before and after.
struct SettingsTestEnv : CompanyFixture
{
    QString company = companyId();

    SettingsTestEnv()
        : CompanyFixture({ .name = QStringLiteral("Asha Medicals"), .prefs = TestBackend::Prefs::InFolder })
    {
        BillSettingsService::clearCache();
    }
    ~SettingsTestEnv() { BillSettingsService::clearCache(); }
};

} // namespace sorvik::test
