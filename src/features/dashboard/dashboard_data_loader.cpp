#include "features/dashboard/dashboard_data_loader.h"

#include "backend/backend_client.h"
#include "core/app_globals.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "core/stock_value.h"

#include <QJsonArray>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace sorvik {

using backend::BackendError;
using backend::Record;
using backend::Records;

namespace {

using records::moneyField;
using records::numberOf;
using records::optionalDecimalField;
using records::textOf;

// A settings switch: true when null or missing.
bool readSwitch(const Record &row, const char *column, bool &target, QString &failure)
{
    const QJsonValue value = row.value(QLatin1String(column));
    if (value.isNull() || value.isUndefined())
        target = true;
    else if (value.isBool())
        target = value.toBool();
    else {
        failure = QStringLiteral("%1 is not a boolean").arg(QLatin1String(column));
        return false;
    }
    return true;
}

bool readWhole(const Record &row, const char *column, int fallback, int &target, QString &failure)
{
    const QJsonValue value = row.value(QLatin1String(column));
    if (value.isNull() || value.isUndefined())
        target = fallback;
    else if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble()))
        && std::abs(value.toDouble()) < 1e9)
        target = int(value.toDouble());
    else {
        failure = QStringLiteral("%1 is not a whole number").arg(QLatin1String(column));
        return false;
    }
    return true;
}

// The kinds of payments the backend keeps counted: a handful of groups
// however many payments there are.
const QString kPaymentKinds = QStringLiteral(
    "payment_status, transfer_status, status, payment_mode, payment_method, mode, row_count, amount_paise");

} // namespace

DashboardDataLoader::DashboardDataLoader(QObject *parent)
    : QObject(parent)
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_fundsReader(readFundsBalances)
{
}

void DashboardDataLoader::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

void DashboardDataLoader::setFundsReader(FundsBalancesReader reader)
{
    m_fundsReader = std::move(reader);
}

QDateTime DashboardDataLoader::now() const
{
    return m_now();
}

QStringList DashboardDataLoader::periodPresets() const
{
    return periodPresetNames();
}

void DashboardDataLoader::setRunningLoads(int count)
{
    const bool was = isLoading();
    m_runningLoads = count;
    if (was != isLoading())
        emit loadingChanged(isLoading());
}

PeriodBounds DashboardDataLoader::getDateRange() const
{
    const std::optional<DateRange> range = periodRange(m_chosenPeriod, now().date());
    if (!range)
        return {};
    return { QDateTime(range->start, QTime(0, 0)), QDateTime(range->end, QTime(23, 59, 59)) };
}

QCoro::Task<void> DashboardDataLoader::choosePeriod(QString period)
{
    if (period.isEmpty())
        co_return;
    // The user's choice outlives the stored default period from now on.
    if (AppGlobals::currentCompanyId) {
        m_settingsCompany = AppGlobals::currentCompanyId;
        m_defaultPeriodConsidered = true;
    }
    if (period != m_chosenPeriod) {
        m_chosenPeriod = period;
        emit periodChanged(m_chosenPeriod);
    }
    co_await fetchDashboardData();
}

QCoro::Task<void> DashboardDataLoader::loadDashboardSettings()
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    const QString company = *AppGlobals::currentCompanyId;
    if (m_settingsCompany != company) {
        m_settingsCompany = company;
        m_defaultPeriodConsidered = false;
    }

    QPointer<DashboardDataLoader> self(this);
    std::optional<Record> row;
    QString failure;
    try {
        row = co_await backend::backend()
                  .from(QStringLiteral("dashboard_settings"))
                  .select(QStringLiteral("*"))
                  .eq(QStringLiteral("company_id"), company)
                  .maybeSingle();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (failure.isEmpty() && row) {
        // Applied in order; a value of the wrong kind stops here and keeps
        // what was applied before it.
        DashboardSettings &s = m_settings;
        const bool applied = readSwitch(*row, "show_sales_chart", s.showSalesChart, failure)
            && readSwitch(*row, "show_stock_value", s.showStockValue, failure)
            && readSwitch(*row, "show_low_stock_warnings", s.showLowStockWarnings, failure)
            && readSwitch(*row, "show_near_expiry", s.showNearExpiry, failure)
            && readWhole(*row, "low_stock_threshold", 5, s.lowStockThreshold, failure)
            && readWhole(*row, "near_expiry_days", 90, s.nearExpiryDays, failure);
        if (applied && !m_defaultPeriodConsidered) {
            const QJsonValue stored = row->value(QLatin1String("default_period"));
            if (stored.isNull() || stored.isUndefined() || stored.isString()) {
                const QString period = stored.isString() ? stored.toString() : QStringLiteral("This Month");
                if (periodPresetNames().contains(period) && period != m_chosenPeriod) {
                    m_chosenPeriod = period;
                    emit periodChanged(m_chosenPeriod);
                }
                m_defaultPeriodConsidered = true;
            } else {
                failure = QStringLiteral("default_period is not a text");
            }
        }
    }
    if (!failure.isEmpty())
        logError(QStringLiteral("Dashboard settings load failed: "), failure);
}

QCoro::Task<void> DashboardDataLoader::fetchDashboardData()
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    const QString company = *AppGlobals::currentCompanyId;
    QPointer<DashboardDataLoader> self(this);
    const quint64 generation = ++m_loadGeneration;
    setRunningLoads(m_runningLoads + 1);

    co_await loadDashboardSettings();
    if (!self)
        co_return;

    const PeriodBounds range = getDateRange();
    const DashboardSettings settings = m_settings;
    const QDateTime nowTime = now();
    const FundsBalancesReader fundsReader = m_fundsReader;
    // A period's last day counts whole: the end bound is its last millisecond.
    const std::optional<QString> startBound
        = range.start ? std::optional<QString>(rangeStartIso(range.start->date())) : std::nullopt;
    const std::optional<QString> endBound
        = range.end ? std::optional<QString>(rangeEndIso(range.end->date())) : std::nullopt;
    auto inPeriod = [&](backend::Query query, const QString &column) {
        if (startBound)
            query.gte(column, *startBound);
        if (endBound)
            query.lte(column, *endBound);
        return query;
    };
    backend::BackendClient &client = backend::backend();

    DashboardFigures f;
    bool complete = false;
    try {
        // The one stock value every screen shows.
        auto stockTask = stock::loadStockValues(company);
        f.stockValue = (co_await stockTask).total;
        if (!self)
            co_return; // the main window closed meanwhile

        // The stock of every item for the low ones; whole rows only for
        // those the dashboard lists.
        const Records items = co_await client.from(QStringLiteral("items"))
                                  .select(QStringLiteral("id, current_stock"))
                                  .eq(QStringLiteral("company_id"), company)
                                  .order(QStringLiteral("created_at"), false)
                                  .execute();
        if (!self)
            co_return; // the main window closed meanwhile

        QJsonArray lowIds;
        QHash<QString, int> listPosition;
        for (const Record &item : items) {
            const Decimal stock = records::decimalField(item, QStringLiteral("current_stock"));
            if (stock <= Decimal::fromInt(settings.lowStockThreshold)) {
                listPosition.insert(textOf(item.value(QLatin1String("id"))), int(lowIds.size()));
                lowIds.append(item.value(QLatin1String("id")));
            }
        }
        if (!lowIds.isEmpty()) {
            Records low = co_await client.from(QStringLiteral("items"))
                              .select(QStringLiteral("*"))
                              .eq(QStringLiteral("company_id"), company)
                              .in(QStringLiteral("id"), lowIds)
                              .execute();
            if (!self)
                co_return; // the main window closed meanwhile
            std::sort(low.begin(), low.end(), [&](const Record &a, const Record &b) {
                return listPosition.value(textOf(a.value(QLatin1String("id"))))
                    < listPosition.value(textOf(b.value(QLatin1String("id"))));
            });
            f.lowStockItems = low;
        }

        // Sums by day, computed by the backend.
        const Records salesDays
            = co_await inPeriod(client.from(QStringLiteral("sale_bills"))
                                    .select(QStringLiteral("bill_date::date, total_amount.sum()"))
                                    .eq(QStringLiteral("company_id"), company),
                QStringLiteral("bill_date"))
                  .order(QStringLiteral("bill_date"), true)
                  .execute();
        if (!self)
            co_return; // the main window closed meanwhile
        QMap<QString, Money> byDay;
        for (const Record &day : salesDays) {
            const Money amount = moneyField(day, QStringLiteral("sum"));
            f.totalSales += amount;
            byDay[textOf(day.value(QLatin1String("bill_date")))] += amount;
        }
        for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
            f.salesByDay.append({ it.key(), it.value() });

        const Record expenses = co_await inPeriod(client.from(QStringLiteral("expenses"))
                                                      .select(QStringLiteral("amount.sum()"))
                                                      .eq(QStringLiteral("company_id"), company),
            QStringLiteral("expense_date"))
                                    .single();
        if (!self)
            co_return; // the main window closed meanwhile
        f.totalExpenses = moneyField(expenses, QStringLiteral("sum"));

        const Record purchases = co_await inPeriod(client.from(QStringLiteral("purchase_bills"))
                                                       .select(QStringLiteral("total_amount.sum()"))
                                                       .eq(QStringLiteral("company_id"), company),
            QStringLiteral("bill_date"))
                                     .single();
        if (!self)
            co_return; // the main window closed meanwhile
        f.totalPurchases = moneyField(purchases, QStringLiteral("sum"));
        complete = true;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error: "), errorText(error));
    }

    std::optional<std::optional<QString>> logo; // set when the company row was read
    if (complete) {
        try {
            const Records parties = co_await client.from(QStringLiteral("parties"))
                                        .select(QStringLiteral("party_type, balance.sum()"))
                                        .eq(QStringLiteral("company_id"), company)
                                        .execute();
            if (!self)
                co_return; // the main window closed meanwhile
            for (const Record &party : parties) {
                const QString type = textOf(party.value(QLatin1String("party_type")));
                const Money balance = moneyField(party, QStringLiteral("sum"));
                if (type == QLatin1String("Customer"))
                    f.customerBalanceSum += balance;
                else if (type == QLatin1String("Supplier"))
                    f.supplierBalanceSum += balance;
            }
        } catch (const std::exception &error) {
            logError(QStringLiteral("Parties balance: "), errorText(error));
        }

        try {
            const QString limit = fmt::localIsoMs(nowTime.addSecs(qint64(settings.nearExpiryDays) * 86400));
            const Records batches
                = co_await client.from(QStringLiteral("batches"))
                      .select(QStringLiteral("batch_no, batch_stock, expiry_date, item_id, items(name)"))
                      .eq(QStringLiteral("company_id"), company)
                      .notFilter(QStringLiteral("expiry_date"), backend::FilterOp::Is, QJsonValue())
                      .lte(QStringLiteral("expiry_date"), limit)
                      .order(QStringLiteral("expiry_date"), false)
                      .execute();
            if (!self)
                co_return; // the main window closed meanwhile
            for (Record batch : batches) {
                // The item's name: "Unknown" without an item, "-" for an item without a name.
                const QJsonValue item = batch.take(QLatin1String("items"));
                const QJsonValue name = item.toObject().value(QLatin1String("name"));
                batch.insert(QStringLiteral("item_name"),
                    !item.isObject()                          ? QStringLiteral("Unknown")
                        : name.isNull() || name.isUndefined() ? QStringLiteral("-")
                                                              : textOf(name));
                f.nearExpiryBatches.append(batch);
            }
        } catch (const std::exception &error) {
            logError(QStringLiteral("Near expiry: "), errorText(error));
        }

        try {
            const FundsBalances funds = co_await fundsReader(company);
            if (!self)
                co_return; // the main window closed meanwhile
            f.cashBalance = funds.cash;
            f.bankBalance = funds.bank;
        } catch (const std::exception &error) {
            f.cashBalance = Money();
            f.bankBalance = Money();
            logError(QStringLiteral("Funds load: "), errorText(error));
        }

        // Pending transfers of every date. A payment's status is the first of
        // its three status columns that holds a value, its mode the first of
        // its three mode columns; the backend keeps the count and sum of each
        // such kind in step with the payments, so this reads a handful of
        // groups however many payments there are.
        QString pendingFailure;
        try {
            backend::Query kindQuery = client.from(QStringLiteral("party_payment_kind_totals"));
            kindQuery.select(kPaymentKinds)
                .eq(QStringLiteral("company_id"), company)
                .gt(QStringLiteral("row_count"), 0);
            const Records kinds = co_await kindQuery.execute();
            if (!self)
                co_return; // the main window closed meanwhile
            for (const Record &kind : kinds) {
                const QString status = payments::paymentStatusOf(kind).toLower();
                if (!status.contains(QLatin1String("pending")))
                    continue;
                const QString mode = payments::paymentModeOf(kind).toLower().trimmed();
                const bool transfer
                    = mode.contains(QLatin1String("bank")) || mode.contains(QLatin1String("cheque"));
                if (transfer) {
                    f.pendingCount += int(numberOf(kind.value(QLatin1String("row_count"))));
                    f.pendingAmount
                        += Money::fromPaise(kind.value(QLatin1String("amount_paise")).toInteger());
                }
            }
        } catch (const std::exception &error) {
            pendingFailure = errorText(error);
            f.pendingCount = 0;
            f.pendingAmount = Money();
        }
        if (!pendingFailure.isEmpty())
            logError(QStringLiteral("Pending payments: "), pendingFailure);

        try {
            const std::optional<Record> row = co_await client.from(QStringLiteral("companies"))
                                                  .select(QStringLiteral("logo"))
                                                  .eq(QStringLiteral("id"), company)
                                                  .maybeSingle();
            if (!self)
                co_return; // the main window closed meanwhile
            if (row) {
                const QJsonValue value = row->value(QLatin1String("logo"));
                logo = value.isNull() || value.isUndefined() ? std::optional<QString>() : textOf(value);
            }
        } catch (const std::exception &error) {
            logError(QStringLiteral("Logo fetch: "), errorText(error));
        }
    }

    if (!self)
        co_return;
    // Only the newest load's figures are shown: an older one finishing late
    // would show another period.
    if (complete && generation == m_loadGeneration) {
        m_figures = std::move(f);
        emit figuresChanged();
        if (logo && *logo != m_companyLogo) {
            m_companyLogo = *logo;
            emit companyLogoChanged();
        }
    }
    setRunningLoads(m_runningLoads - 1);
}

} // namespace sorvik
