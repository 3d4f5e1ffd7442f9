/*
 * Makes one test company the current one and writes and reads party rows for it through the global
 * backend. The destructor clears the current company, so the next test does not inherit an id from
 * a database that is gone.
 */
#include "parties_fixture.h"

#include "core/app_globals.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>

namespace sorvik::test {

PartiesFixture::PartiesFixture()
{
    requireIsolatedHome();
    m_companyId = m_backend.insertCompany({{"company_name", "Test Traders"}});
    AppGlobals::currentCompanyId = m_companyId;
}

PartiesFixture::~PartiesFixture()
{
    AppGlobals::currentCompanyId.reset();
}

QString PartiesFixture::insertParty(backend::Record row)
{
    // Sets the company here, so callers pass only the party's own columns.
    row.insert("company_id", m_companyId);
    const backend::Record inserted =
        await(backend::backend().from("parties").insert(row).select("id").single());
    return inserted.value("id").toString();
}

backend::Record PartiesFixture::readParty(const QString &id)
{
    // An unknown id gives an empty record, which callers can test with isEmpty().
    return await(backend::backend().from("parties").select("*").eq("id", id).maybeSingle())
        .value_or(backend::Record{});
}

void PartiesFixture::insertSaleFor(const QString &partyId)
{
    await(backend::backend()
                       .from("sale_bills")
                       .insert({{"company_id", m_companyId},
                                {"party_id", partyId},
                                {"bill_number", "INV-1"},
                                {"total_amount", 500.0}})
                       .execute());
}

} // namespace sorvik::test
