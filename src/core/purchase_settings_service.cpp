/*
 * Reads a company's purchase settings and proposes the next purchase bill number from them. A
 * BackendError is not passed on: it is logged, and default settings or a time-based number take
 * the place of the failed result. proposePurchaseNumber() loads the settings first, stops if
 * automatic numbering is off, and otherwise asks the shared number series;
 * generatePurchaseNumber() reduces its answer to plain text.
 */
#include "core/purchase_settings_service.h"

#include "backend/backend_client.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/settings_columns.h"
#include "core/debug_log.h"
#include "core/documents/document_numbers.h"
#include "core/documents/purchase_kinds.h"
#include "core/setting_values.h"

#include <QDateTime>

namespace sorvik {

namespace {

const QString kPurchaseCompany = backend::columns::PurchaseSettings::companyId;

QString lastSixMsDigits()
{
    // Cuts the first seven of the thirteen digits: 1712345678901 gives "678901". The remaining six
    // come round again after 1,000,000 ms, about 17 minutes.
    return QString::number(QDateTime::currentMSecsSinceEpoch()).mid(7);
}

} // namespace

QJsonObject PurchaseSettingsService::defaultSettings()
{
    // The keys are the table's column names, so callers read these defaults and a stored row in
    // the same way.
    return QJsonObject {
        { backend::columns::PurchaseSettings::autoGeneratePurchaseNo, true },
        { backend::columns::PurchaseSettings::purchasePrefix, QStringLiteral("PUR") },
        { backend::columns::PurchaseSettings::purchaseStartNo, 1 },
        { backend::columns::PurchaseSettings::enableDiscount, true },
        { backend::columns::PurchaseSettings::enableTax, true },
    };
}

QString PurchaseSettingsService::provisionalNumber()
{
    return QStringLiteral("PO-") + lastSixMsDigits();
}

QCoro::Task<QJsonObject> PurchaseSettingsService::loadSettings(std::optional<QString> company)
{
    try {
        // Thrown inside the try on purpose: a missing company takes the same path as a failed
        // read, a log line and then the defaults.
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        std::optional<QJsonObject> row = co_await backend::backend()
                                             .from(backend::columns::PurchaseSettings::table)
                                             .select(QStringLiteral("*"))
                                             .eq(kPurchaseCompany, *company)
                                             .maybeSingle();
        // A company without a settings row is no error; it falls through to the defaults with
        // nothing logged.
        if (row)
            co_return std::move(*row);
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error loading purchase settings: "), e.toString());
    }
    co_return defaultSettings();
}

QCoro::Task<QString> PurchaseSettingsService::generatePurchaseNumber(std::optional<QString> companyId)
{
    const std::optional<documents::ProposedNumber> proposal = co_await proposePurchaseNumber(companyId);
    // Empty text means that automatic numbering is off, since a failed proposal still carries a
    // time-based number.
    co_return proposal ? proposal->number : QString();
}

QCoro::Task<std::optional<documents::ProposedNumber>> PurchaseSettingsService::proposePurchaseNumber(
    std::optional<QString> company)
{
    const QJsonObject settings = co_await loadSettings(company);
    if (!settings::switchOr(settings, backend::columns::PurchaseSettings::autoGeneratePurchaseNo, true))
        co_return std::nullopt;

    const QJsonValue prefixValue = settings.value(backend::columns::PurchaseSettings::purchasePrefix);
    // Only a missing or non-text prefix becomes "PUR"; an empty text is kept as it is.
    const QString prefix = prefixValue.isString() ? prefixValue.toString() : QStringLiteral("PUR");
    const qint64 startNo
        = settings::wholeNumberOr(settings.value(backend::columns::PurchaseSettings::purchaseStartNo), 1);

    try {
        if (!company)
            throw backend::BackendError(QStringLiteral("No company selected"));
        documents::NumberSeries series;
        series.table = backend::columns::PurchaseBills::table;
        series.numberColumn = backend::columns::PurchaseBills::billNumber;
        series.prefix = prefix;
        series.startNo = startNo;
        series.scopeColumn = documents::purchaseBillKind().numberScopeColumn;
        const QString number = co_await documents::proposeNumber(series, *company);
        const documents::ProposedNumber proposal { number, prefix }; // outside co_return: g++ 12
        co_return proposal;
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Error generating purchase number: "), e.toString());
    }
    // Reached only after a logged error. It keeps the prefix from the settings, so without a
    // company, where the defaults apply, the result looks like PUR-678901.
    const documents::ProposedNumber timeBased { prefix + QLatin1Char('-') + lastSixMsDigits(), prefix };
    co_return timeBased;
}

} // namespace sorvik
