#pragma once

#include "support/await.h"
#include "support/company_fixture.h"
#include "support/test_support.h"

namespace sorvik::test {

// The company fixture with the party rows the party tests start from.
struct PartiesFixture : CompanyFixture
{
    PartiesFixture() { requireIsolatedHome(); }

    // Inserts a party of the current company; returns its id.
    QString insertParty(backend::Record row) const
    {
        row.insert(QStringLiteral("company_id"), companyId());
        return insert(QStringLiteral("parties"), row);
    }

    // A sales invoice of the current company that names the party.
    void insertSaleFor(const QString &partyId) const
    {
        insert(QStringLiteral("sale_bills"),
            { { "company_id", companyId() }, { "party_id", partyId }, { "bill_number", "INV-1" },
                { "total_amount", 500.0 } });
    }
};

} // namespace sorvik::test
