#pragma once

#include "shared/desktop/session/app_globals.h"
#include "support/await.h"
#include "support/company_fixture.h"

#include <QJsonObject>
#include <QTest>

namespace sorvik::test {

// One company on a fresh embedded database with the program's schema; the
// company is the current one. Rows are written the way the screens write them.
struct DashboardEnv
{
    // The funds service keeps its mirror in the preferences.
    CompanyFixture company { { .name = QStringLiteral("Asha Medicals"),
        .prefs = TestBackend::Prefs::InFolder } };
    QString companyId = company.companyId();

    // Inserts one row of the company and gives its id; fails the test on a refusal.
    QString insert(const QString &table, backend::Record row)
    {
        if (!row.contains(QStringLiteral("company_id")) && table != QLatin1String("companies"))
            row.insert(QStringLiteral("company_id"), companyId);
        return company.insert(table, row);
    }

    QString item(const QString &name, QJsonValue stock, QJsonValue purchasePrice = QJsonValue())
    {
        return insert(QStringLiteral("items"),
            { { "name", name }, { "current_stock", stock }, { "purchase_price", purchasePrice } });
    }
};

} // namespace sorvik::test
