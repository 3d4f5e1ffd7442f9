/*
 * Reads a company's bill settings through one static copy shared by all callers, and proposes an
 * invoice number from them. proposeBillNumber() first awaits loadSettings() for the switch, the
 * prefix and the start number, then hands the series to documents::proposeNumber(). Exceptions
 * caught in either step are logged and replaced by a fallback, so a caller cannot tell from the
 * result that the backend failed.
 */
#include "core/bill_settings_service.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/settings_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/setting_values.h"

namespace sorvik {

std::optional<QJsonObject> BillSettingsService::cachedSettings;
std::optional<QDateTime> BillSettingsService::cachedAt;
std::optional<QString> BillSettingsService::cachedCompanyId;

namespace {

constexpr qint64 kCacheMinutes = 5;

// The static lives inside the function, so it is built on first use whatever the order of static
// initialisation; the reference lets setClock() replace it.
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
    // An empty function puts the wall clock back, since calling an empty std::function in now()
    // would throw.
    clockFunction() = now ? std::move(now) : [] { return QDateTime::currentDateTime(); };
}

QDateTime BillSettingsService::now()
{
    return clockFunction()();
}

QJsonObject BillSettingsService::getDefaultSettings()
{
    return QJsonObject {
        { backend::columns::BillSettings::autoGenerateBillNo, true },
        { backend::columns::BillSettings::billPrefix, QStringLiteral("INV") },
        { backend::columns::BillSettings::billStartNo, 1 },
        { backend::columns::BillSettings::includeHsnSac, true },
        { backend::columns::BillSettings::showItemImages, false },
        { backend::columns::BillSettings::showStockInBill, false },
        { backend::columns::BillSettings::enableDiscount, true },
        { backend::columns::BillSettings::enableTax, true },
        { backend::columns::BillSettings::enableEwayBill, false },
        { backend::columns::BillSettings::ewayBillThreshold, 50000 },
        { backend::columns::BillSettings::defaultTerms, QStringLiteral("Payment due within 30 days") },
        { backend::columns::BillSettings::defaultNotes, QStringLiteral("Thank you for your business!") },
    };
}

QCoro::Task<QJsonObject> BillSettingsService::loadSettings(std::optional<QString> company)
{
    const QDateTime current = now();

    // With no company and an empty cache the two ids compare equal, so the checks on the copy and
    // its time are needed as well.
    if (cachedSettings && cachedAt && cachedCompanyId == company) {
        // Truncated whole minutes; a clock set back keeps the copy.
        const qint64 minutes = cachedAt->msecsTo(current) / 60000;
        // A copy aged 4 min 59 s gives 299000 / 60000 = 4 and is used; at 5 min the result is 5
        // and the row is read again.
        if (minutes < kCacheMinutes)
            co_return QJsonObject(*cachedSettings); // a copy: the cache stays
    }

    try {
        // Thrown inside the try, so a missing company takes the same way out as a failed read:
        // logged, then the defaults.
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        std::optional<QJsonObject> row = co_await backend::backend()
                                             .from(backend::columns::BillSettings::table)
                                             .select(QStringLiteral("*"))
                                             .eq(backend::columns::BillSettings::companyId, *company)
                                             .maybeSingle();
        if (row) {
            cachedSettings = *row;
            // Read again after the await, so the age counts from the row's arrival and not from
            // the request.
            cachedAt = now();
            cachedCompanyId = company;
            co_return std::move(*row);
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error loading bill settings: "), errorText(e));
    }
    // Defaults are not cached: after a missing row or a failure the next call asks the backend
    // again.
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
    if (!settings::switchOr(settings, backend::columns::BillSettings::autoGenerateBillNo, true))
        co_return std::nullopt;

    const QJsonValue prefixValue = settings.value(backend::columns::BillSettings::billPrefix);
    documents::NumberSeries series;
    series.table = backend::columns::SaleBills::table;
    series.numberColumn = backend::columns::SaleBills::billNumber;
    // Only a missing or non-text prefix becomes "INV"; a stored empty text stays empty.
    series.prefix = prefixValue.isString() ? prefixValue.toString() : QStringLiteral("INV");
    series.startNo = settings::wholeNumberOr(settings.value(backend::columns::BillSettings::billStartNo), 1);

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
    // Dropping the first seven digits of the millisecond count leaves six: 1700000123456 gives
    // "INV-123456". Those digits repeat after 1,000,000 ms, under 17 minutes. The time comes from
    // the system and not from now(), so setClock() has no effect here.
    co_return documents::ProposedNumber { series.prefix + QLatin1Char('-') + ms.mid(7), series.prefix };
}

} // namespace sorvik
