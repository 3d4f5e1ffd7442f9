/*
 * Stores one company row in the backend and points the session's globals at it, with or without a
 * signed-in owner, and clears those globals when the fixture goes.
 */
#include "support/company_fixture.h"

#include "shared/desktop/session/app_globals.h"
#include "support/await.h"
#include "support/test_accounts.h"

namespace sorvik::test {

using backend::Record;

namespace {
const QString kGeneral = QStringLiteral("General");
} // namespace

CompanyFixture::CompanyFixture(const CompanySetup &setup)
    : TestBackend(setup.prefs)
{
    Record company { { QStringLiteral("company_name"), setup.name }, { QStringLiteral("name"), setup.name } };
    if (!setup.businessCategory.isEmpty())
        company.insert(QStringLiteral("business_category"), setup.businessCategory);
    // The owner signs in before the company is inserted, because the row's user_id is the id that
    // sign-in returns. Without an email the row gets no user_id and m_ownerId stays empty.
    if (!setup.ownerEmail.isEmpty()) {
        addTestAccounts(*client(), path());
        m_ownerId = signInAccount(setup.ownerEmail);
        company.insert(QStringLiteral("user_id"), m_ownerId);
    }
    m_companyId = insert(QStringLiteral("companies"), company);
    AppGlobals::currentCompanyId = m_companyId;
    AppGlobals::currentCompanyName = setup.name;
    AppGlobals::currentBusinessCategory
        = setup.businessCategory.isEmpty() ? kGeneral : setup.businessCategory;
    AppGlobals::clearStaff();
}

CompanyFixture::~CompanyFixture()
{
    // The globals are static and outlive the fixture, so a later test in the same program would
    // otherwise start with this company.
    AppGlobals::clearCompany();
    AppGlobals::clearStaff();
    AppGlobals::currentBusinessCategory = kGeneral;
}

} // namespace sorvik::test
