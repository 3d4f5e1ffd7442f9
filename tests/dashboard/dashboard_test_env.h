#pragma once

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "core/preferences.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace sorvik::test {

// One company on a fresh embedded database with the program's schema; the
// company is the current one. Rows are written the way the screens write them.
struct DashboardEnv
{
    QTemporaryDir dir;
    std::shared_ptr<backend::embedded::EmbeddedBackend> client;
    QString companyId;

    DashboardEnv()
    {
        // The funds service keeps its mirror in the preferences.
        Preferences::setInstance(std::make_shared<Preferences>(QDir(dir.path()).filePath(QStringLiteral("preferences.json"))));
        client = backend::embedded::openEmbeddedBackend(dir.path());
        backend::setBackend(client);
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
        backend::setBackend(nullptr);
        Preferences::setInstance(nullptr);
    }

    static QCoro::Task<std::optional<QString>> tryInsert(QString table, backend::Record row, QString *error)
    {
        try {
            const backend::Record written
                = co_await backend::backend().from(table).insert(row).select(QStringLiteral("id")).single();
            co_return written.value(QStringLiteral("id")).toString();
        } catch (const backend::BackendError &e) {
            *error = e.toString();
        }
        co_return std::nullopt;
    }

    // Inserts one row and gives its id; fails the test on a refusal.
    QString insert(const QString &table, backend::Record row)
    {
        if (!row.contains(QStringLiteral("company_id")) && table != QLatin1String("companies") && !companyId.isEmpty())
            row.insert(QStringLiteral("company_id"), companyId);
        QString error;
        const std::optional<QString> id = QCoro::waitFor(tryInsert(table, row, &error));
        if (!id)
            qFatal("insert into %s refused: %s", qPrintable(table), qPrintable(error));
        return *id;
    }

    QString item(const QString &name, QJsonValue stock, QJsonValue purchasePrice = QJsonValue())
    {
        return insert(QStringLiteral("items"),
                      {{"name", name}, {"current_stock", stock}, {"purchase_price", purchasePrice}});
    }
};

} // namespace sorvik::test
