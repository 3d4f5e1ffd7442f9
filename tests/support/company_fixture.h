#pragma once

#include "support/test_backend.h"

#include <QString>

namespace sorvik::test {

// What the company fixture sets up.
struct CompanySetup
{
    QString name = QStringLiteral("Test Traders");
    // Stored on the company row when given; the session's category is
    // "General" otherwise.
    QString businessCategory = {};
    TestBackend::Prefs prefs = TestBackend::Prefs::Keep;
    // When given, an account service is added and this owner signs in; the
    // company is theirs.
    QString ownerEmail = {};
};

// A test backend with one company chosen in owner mode.
class CompanyFixture : public TestBackend
{
public:
    explicit CompanyFixture(const CompanySetup &setup = {});
    ~CompanyFixture();

    const QString &companyId() const { return m_companyId; }
    // Empty without an owner account.
    const QString &ownerId() const { return m_ownerId; }

private:
    QString m_ownerId;
    QString m_companyId;
};

} // namespace sorvik::test
