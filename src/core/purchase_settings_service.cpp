#include "core/purchase_settings_service.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/documents/document_numbers.h"
#include "core/documents/purchase_kinds.h"
#include "core/setting_values.h"

#include <QDateTime>

namespace sorvik {

namespace {

const QString kPurchaseCompany = QStringLiteral("company_id");

QString lastSixMsDigits()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch()).mid(7);
}

} // namespace

QJsonObject PurchaseSettingsService::defaultSettings()
{
    return QJsonObject {
        { QStringLiteral("auto_generate_purchase_no"), true },
        { QStringLiteral("purchase_prefix"), QStringLiteral("PUR") },
        { QStringLiteral("purchase_start_no"), 1 },
        { QStringLiteral("enable_discount"), true },
        { QStringLiteral("enable_tax"), true },
    };
}

QString PurchaseSettingsService::provisionalNumber()
{
    return QStringLiteral("PO-") + lastSixMsDigits();
}

QCoro::Task<QJsonObject> PurchaseSettingsService::loadSettings(std::optional<QString> company)
{
    try {
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        const std::optional<QJsonObject> row = co_await backend::backend()
                                                   .from(QStringLiteral("purchase_settings"))
                                                   .select(QStringLiteral("*"))
                                                   .eq(kPurchaseCompany, *company)
                                                   .maybeSingle();
        if (row)
            co_return *row;
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error loading purchase settings: "), e.toString());
    }
    co_return defaultSettings();
}

QCoro::Task<QString> PurchaseSettingsService::generatePurchaseNumber(std::optional<QString> companyId)
{
    const std::optional<documents::ProposedNumber> proposal = co_await proposePurchaseNumber(companyId);
    co_return proposal ? proposal->number : QString();
}

QCoro::Task<std::optional<documents::ProposedNumber>> PurchaseSettingsService::proposePurchaseNumber(
    std::optional<QString> company)
{
    const QJsonObject settings = co_await loadSettings(company);
    if (!settings::switchOr(settings, QStringLiteral("auto_generate_purchase_no"), true))
        co_return std::nullopt;

    const QJsonValue prefixValue = settings.value(QStringLiteral("purchase_prefix"));
    const QString prefix = prefixValue.isString() ? prefixValue.toString() : QStringLiteral("PUR");
    const qint64 startNo = settings::wholeNumberOr(settings.value(QStringLiteral("purchase_start_no")), 1);

    try {
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        documents::NumberSeries series;
        series.table = QStringLiteral("purchase_bills");
        series.numberColumn = QStringLiteral("bill_number");
        series.prefix = prefix;
        series.startNo = startNo;
        series.scopeColumn = documents::purchaseBillKind().numberScopeColumn;
        const QString number = co_await documents::proposeNumber(series, *company);
        const documents::ProposedNumber proposal { number, prefix }; // outside co_return: g++ 12
        co_return proposal;
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error generating purchase number: "), e.toString());
    }
    const documents::ProposedNumber timeBased { prefix + QLatin1Char('-') + lastSixMsDigits(), prefix };
    co_return timeBased;
}

} // namespace sorvik
