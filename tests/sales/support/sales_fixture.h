#pragma once

#include "spy_backend.h"
#include "support/await.h"
#include "support/company_fixture.h"

#include <QJsonObject>

#include <memory>

namespace sorvik::test {

// The company fixture ("Sharma Traders") with the process's backend behind a
// spy that counts and fails writes; the row helpers bypass the spy.
class SalesFixture : public CompanyFixture
{
public:
    SalesFixture();
    ~SalesFixture();

    std::shared_ptr<backend::embedded::EmbeddedBackend> real = client();
    std::shared_ptr<SpyBackend> spy;
    QString company = companyId();

    QString addCompany(const QString &name);
    QString addCustomer(
        const QString &name, double balance, const QString &type = QStringLiteral("Customer"));
    QString addItem(const QString &name, double stock);
    QString addBatch(const QString &itemId, const QString &batchNo, double stock, double salePrice = 0);
};

} // namespace sorvik::test
