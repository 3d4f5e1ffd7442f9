#pragma once

#include "backend/backend_client.h"
#include "core/app_globals.h"
#include "support/await.h"
#include "support/test_backend.h"

#include <QJsonObject>
#include <QTest>

namespace sorvik::test {

// One company on a fresh embedded database with the program's schema; the
// company is the current one. Rows are written the way the screens write them.
struct DashboardEnv
{
    TestBackend db{TestBackend::Prefs::InFolder}; // the funds service keeps its mirror in the preferences
    QString companyId;

    DashboardEnv()
    {
        companyId = insert(QStringLiteral("companies"), {{"company_name", "Asha Medicals"}, {"name", "Asha Medicals"}});
        AppGlobals::currentCompanyId = companyId;
        AppGlobals::currentCompanyName = QStringLiteral("Asha Medicals");
        AppGlobals::currentBusinessCategory = QStringLiteral("General");
        AppGlobals::clearStaff();
    }
    ~DashboardEnv()
    {
        AppGlobals::currentCompanyId.reset();
        AppGlobals::currentCompanyName.reset();
        AppGlobals::clearStaff();
    }

    // Inserts one row and gives its id; fails the test on a refusal.
    QString insert(const QString &table, backend::Record row)
    {
        if (!row.contains(QStringLiteral("company_id")) && table != QLatin1String("companies") && !companyId.isEmpty())
            row.insert(QStringLiteral("company_id"), companyId);
        const backend::Record written = awaitOrFail(
            backend::backend().from(table).insert(row).select(QStringLiteral("id")).single(), "insert into " + table);
        return written.value(QStringLiteral("id")).toString();
    }

    QString item(const QString &name, QJsonValue stock, QJsonValue purchasePrice = QJsonValue())
    {
        return insert(QStringLiteral("items"),
                      {{"name", name}, {"current_stock", stock}, {"purchase_price", purchasePrice}});
    }
};

} // namespace sorvik::test
