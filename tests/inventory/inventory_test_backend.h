#pragma once

#include "support/await.h"
#include "support/company_fixture.h"
#include "support/test_support.h"

namespace sorvik::test {

// The company fixture with the company's business category stored, as the
// item editor reads it.
struct InventoryTestBackend : CompanyFixture
{
    explicit InventoryTestBackend(const QString &businessCategory = QStringLiteral("General"))
        : CompanyFixture({ .businessCategory = businessCategory })
    {
        requireIsolatedHome();
    }
};

} // namespace sorvik::test
