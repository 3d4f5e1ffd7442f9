#include "core/bill_settings_service.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/setting_values.h"

namespace sorvik {

std::optional<QJsonObject> BillSettingsService::cachedSettings;
std::optional<QDateTime> BillSettingsService::cachedAt;
std::optional<QString> BillSettingsService::cachedCompanyId;

namespace {

constexpr qint64 kCacheMinutes = 5;

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

} // namespace

void BillSettingsService::clearCache()
{
    cachedSettings.reset();
    cachedAt.reset();
    cachedCompanyId.reset();
}

void BillSettingsService::setClock(std::function<QDateTime()> now)
{
    clockFunction() = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

QDateTime BillSettingsService::now()
{
    return clockFunction()();
}

QJsonObject BillSettingsService::getDefaultSettings()
{
    return QJsonObject {
        { QStringLiteral("auto_generate_bill_no"), true },
        { QStringLiteral("bill_prefix"), QStringLiteral("INV") },
        { QStringLiteral("bill_start_no"), 1 },
        { QStringLiteral("include_hsn_sac"), true },
        { QStringLiteral("show_item_images"), false },
        { QStringLiteral("show_stock_in_bill"), false },
        { QStringLiteral("enable_discount"), true },
        { QStringLiteral("enable_tax"), true },
        { QStringLiteral("enable_eway_bill"), false },
        { QStringLiteral("eway_bill_threshold"), 50000 },
        { QStringLiteral("default_terms"), QStringLiteral("Payment due within 30 days") },
        { QStringLiteral("default_notes"), QStringLiteral("Thank you for your business!") },
    };
}

QCoro::Task<QJsonObject> BillSettingsService::loadSettings(std::optional<QString> company)
{
    const QDateTime current = now();

    if (cachedSettings && cachedAt && cachedCompanyId == company) {
        // Truncated whole minutes; a clock set back keeps the copy.
        const qint64 minutes = cachedAt->msecsTo(current) / 60000;
        if (minutes < kCacheMinutes)
            co_return *cachedSettings;
    }

    try {
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        const std::optional<QJsonObject> row = co_await backend::backend()
                                                   .from(QStringLiteral("bill_settings"))
                                                   .select(QStringLiteral("*"))
                                                   .eq(QStringLiteral("company_id"), *company)
                                                   .maybeSingle();
        if (row) {
            cachedSettings = *row;
            cachedAt = now();
            cachedCompanyId = company;
            co_return *row;
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error loading bill settings: "), errorText(e));
    }
    co_return getDefaultSettings();
}

QCoro::Task<QString> BillSettingsService::generateBillNumber(std::optional<QString> companyId)
{
    const std::optional<documents::ProposedNumber> proposed = co_await proposeBillNumber(companyId);
    co_return proposed ? proposed->number : QString();
}

QCoro::Task<std::optional<documents::ProposedNumber>> BillSettingsService::proposeBillNumber(
    std::optional<QString> company)
{
    const QJsonObject settings = co_await loadSettings(company);
    if (!settings::switchOr(settings, QStringLiteral("auto_generate_bill_no"), true))
        co_return std::nullopt;

    const QJsonValue prefixValue = settings.value(QStringLiteral("bill_prefix"));
    documents::NumberSeries series;
    series.table = QStringLiteral("sale_bills");
    series.numberColumn = QStringLiteral("bill_number");
    series.prefix = prefixValue.isString() ? prefixValue.toString() : QStringLiteral("INV");
    series.startNo = settings::wholeNumberOr(settings.value(QStringLiteral("bill_start_no")), 1);

    try {
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        const QString number = co_await documents::proposeNumber(series, *company);
        co_return documents::ProposedNumber { number, series.prefix };
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error generating bill number: "), errorText(e));
    }
    // The save moves this one on too, should another document hold it.
    const QString ms = QString::number(QDateTime::currentMSecsSinceEpoch());
    co_return documents::ProposedNumber { series.prefix + QLatin1Char('-') + ms.mid(7), series.prefix };
}

} // namespace sorvik
