/*
 * Loads the figures of the dashboard for the current company and the chosen period, and announces
 * them by signals. A load first refreshes the settings, because they can change the period and the
 * limits used in the queries, then sends its reads together and gathers the answers in a local set
 * of figures. The core reads must succeed as a group, while the later ones may fail one by one.
 * Overlapping loads are allowed: a counter drives the loading state, and a generation number lets
 * only the newest load publish its figures.
 */
#include "features/dashboard/dashboard_data_loader.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/expense_columns.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/settings_columns.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"
#include "core/stock_value.h"
#include "shared/desktop/session/app_globals.h"

#include <QMap>
#include <QPointer>

#include <cmath>

namespace sorvik {

using backend::BackendError;
using backend::Record;
using backend::Records;

namespace {

namespace cols = backend::columns;

using records::moneyField;
using records::numberOf;
using records::optionalDecimalField;
using records::textOf;

// A settings switch: true when null or missing.
bool readSwitch(const Record &row, const QString &column, bool &target, QString &failure)
{
    const QJsonValue value = row.value(column);
    if (value.isNull() || value.isUndefined())
        target = true;
    else if (value.isBool())
        target = value.toBool();
    else {
        // The target keeps its former value, and the false result stops the caller's && chain.
        failure = QStringLiteral("%1 is not a boolean").arg(column);
        return false;
    }
    return true;
}

bool readWhole(const Record &row, const QString &column, int fallback, int &target, QString &failure)
{
    const QJsonValue value = row.value(column);
    if (value.isNull() || value.isUndefined())
        target = fallback;
    else if (value.isDouble() && value.toDouble() == double(qint64(value.toDouble()))
        && std::abs(value.toDouble()) < 1e9)
        target = int(value.toDouble());
    else {
        failure = QStringLiteral("%1 is not a whole number").arg(column);
        return false;
    }
    return true;
}

// The kinds of payments the backend keeps counted: a handful of groups
// however many payments there are.
QString paymentKindColumns()
{
    using Payments = cols::PartyPayments;
    using Kinds = cols::PartyPaymentKindTotals;
    // All six status and mode columns are needed, because a group's status and its mode are each
    // taken from the first of three columns that holds a value.
    return QStringList { Payments::paymentStatus, Payments::transferStatus, Payments::status,
        Payments::paymentMode, Payments::paymentMethod, Payments::mode, Kinds::rowCount, Kinds::amountPaise }
        .join(QStringLiteral(", "));
}

// Lists are built outside co_await expressions: g++ 12 fails on braced lists inside one.
QString lowStockColumns()
{
    using Items = cols::Items;
    return QStringList { Items::id, Items::name, Items::currentStock }.join(QStringLiteral(", "));
}

QString nearExpiryColumns()
{
    using Items = cols::Items;
    // The part in brackets embeds the related item in each batch row, as an object under the item
    // table's name; nearExpiryBatchOf() reads it there.
    return QStringList { cols::Batches::batchNo, cols::Batches::expiryDate,
        Items::table + QLatin1Char('(') + Items::name + QLatin1Char(')') }
        .join(QStringLiteral(", "));
}

LowStockItem lowStockItemOf(const Record &row)
{
    return { records::optionalTextField(row, cols::Items::name),
        records::optionalTextField(row, cols::Items::currentStock) };
}

// The item's name: "Unknown" without an item, "-" for an item without a name.
NearExpiryBatch nearExpiryBatchOf(const Record &row)
{
    const QJsonValue item = row.value(cols::Items::table);
    const std::optional<QString> name = item.isObject()
        ? records::optionalTextField(item.toObject(), cols::Items::name)
        : std::optional<QString>(QStringLiteral("Unknown"));
    return { name.value_or(QStringLiteral("-")), records::optionalTextField(row, cols::Batches::batchNo),
        row.value(cols::Batches::expiryDate).toVariant() };
}

} // namespace

// Starts with the system clock and the real funds reader; both can be replaced through the
// setters.
DashboardDataLoader::DashboardDataLoader(QObject *parent)
    : QObject(parent)
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_fundsReader(readFundsBalances)
{
}

// The function must not be empty: now() calls it unchecked, and an empty std::function throws.
void DashboardDataLoader::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

// A load copies the reader before it sends its reads, so a reader set after that serves only later
// loads.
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

// Compares the loading state before and after the change, so an overlapping load that starts or
// ends while another is running sends no signal.
void DashboardDataLoader::setRunningLoads(int count)
{
    const bool was = isLoading();
    m_runningLoads = count;
    if (was != isLoading())
        emit loadingChanged(isLoading());
}

// Both bounds stay empty when the period has no range, and the queries then run without a date
// limit. A range from 1 to 30 June gives 1 June 00:00:00 to 30 June 23:59:59.
PeriodBounds DashboardDataLoader::getDateRange() const
{
    const std::optional<DateRange> range = periodRange(m_chosenPeriod, now().date());
    if (!range)
        return {};
    return { QDateTime(range->start, QTime(0, 0)), QDateTime(range->end, QTime(23, 59, 59)) };
}

// Choosing the period already in use sends no signal but still loads again, so it works as a
// refresh. The text is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<void> DashboardDataLoader::choosePeriod(QString period)
{
    if (period.isEmpty())
        co_return;
    // The user's choice outlives the stored default period from now on.
    if (AppGlobals::currentCompanyId) {
        // Without this, loadDashboardSettings() would see a new company, clear the flag below and
        // overwrite the user's choice with the stored default.
        m_settingsCompany = AppGlobals::currentCompanyId;
        m_defaultPeriodConsidered = true;
    }
    if (period != m_chosenPeriod) {
        m_chosenPeriod = period;
        emit periodChanged(m_chosenPeriod);
    }
    co_await fetchDashboardData();
}

// Refreshes the switches and limits, and applies the stored default period at most once per
// company. Failures are logged and not passed on, so the calling load goes on with the settings it
// has.
QCoro::Task<void> DashboardDataLoader::loadDashboardSettings()
{
    if (!AppGlobals::currentCompanyId)
        co_return;
    const QString company = *AppGlobals::currentCompanyId;
    // Another company brings its own default period, so that question is opened again.
    if (m_settingsCompany != company) {
        m_settingsCompany = company;
        m_defaultPeriodConsidered = false;
    }

    QPointer<DashboardDataLoader> self(this);
    std::optional<Record> row;
    QString failure;
    try {
        row = co_await backend::backend()
                  .from(cols::DashboardSettings::table)
                  .select(QStringLiteral("*"))
                  .eq(cols::DashboardSettings::companyId, company)
                  .maybeSingle();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (failure.isEmpty() && row) {
        // Applied in order; a value of the wrong kind stops here and keeps
        // what was applied before it.
        using Columns = cols::DashboardSettings;
        DashboardSettings &s = m_settings;
        // An empty low-stock threshold counts as 5 and empty near-expiry days as 90.
        const bool applied = readSwitch(*row, Columns::showSalesChart, s.showSalesChart, failure)
            && readSwitch(*row, Columns::showStockValue, s.showStockValue, failure)
            && readSwitch(*row, Columns::showLowStockWarnings, s.showLowStockWarnings, failure)
            && readSwitch(*row, Columns::showNearExpiry, s.showNearExpiry, failure)
            && readWhole(*row, Columns::lowStockThreshold, 5, s.lowStockThreshold, failure)
            && readWhole(*row, Columns::nearExpiryDays, 90, s.nearExpiryDays, failure);
        if (applied && !m_defaultPeriodConsidered) {
            const QJsonValue stored = row->value(Columns::defaultPeriod);
            if (stored.isNull() || stored.isUndefined() || stored.isString()) {
                // No stored period means "This Month". A name that is not among the presets is
                // passed over but still settles the question, whereas a value that is not text
                // leaves it open for the next load.
                const QString period = stored.isString() ? stored.toString() : QStringLiteral("This Month");
                if (periodPresetNames().contains(period) && period != m_chosenPeriod) {
                    m_chosenPeriod = period;
                    emit periodChanged(m_chosenPeriod);
                }
                m_defaultPeriodConsidered = true;
            } else {
                failure = Columns::defaultPeriod + QStringLiteral(" is not a text");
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
    // The loader may be destroyed at any co_await below, so `self` has to be tested after each one
    // before a member is used.
    QPointer<DashboardDataLoader> self(this);
    // If load 1 is still waiting when load 2 starts, the member becomes 2; load 1 still holds 1
    // and its figures are dropped at the end.
    const quint64 generation = ++m_loadGeneration;
    // Matched by the decrement on the last line. The co_return statements in between are taken
    // only when the object is gone, so they have no count to restore.
    setRunningLoads(m_runningLoads + 1);

    co_await loadDashboardSettings();
    if (!self)
        co_return;

    // The range, settings, time and reader are copied once, so a change made during the waits
    // cannot mix two periods or limits within one load.
    const PeriodBounds range = getDateRange();
    const DashboardSettings settings = m_settings;
    const QDateTime nowTime = now();
    const FundsBalancesReader fundsReader = m_fundsReader;
    // A period's last day counts whole: the end bound is its last millisecond.
    const std::optional<QString> startBound
        = range.start ? std::optional<QString>(rangeStartIso(range.start->date())) : std::nullopt;
    const std::optional<QString> endBound
        = range.end ? std::optional<QString>(rangeEndIso(range.end->date())) : std::nullopt;
    // Takes the query by value and adds only the bounds that exist.
    auto inPeriod = [&](backend::Query query, const QString &column) {
        if (startBound)
            query.gte(column, *startBound);
        if (endBound)
            query.lte(column, *endBound);
        return query;
    };
    backend::BackendClient &client = backend::backend();

    // Every read is sent before the first answer is awaited: they run
    // together, and the figures wait for the slowest, not for their sum.
    // Only the low items are read, through the items' stock index.
    using Items = cols::Items;
    using Sales = cols::SaleBills;
    using Expenses = cols::Expenses;
    using Purchases = cols::PurchaseBills;
    using Parties = cols::Parties;
    using Batches = cols::Batches;
    using Kinds = cols::PartyPaymentKindTotals;
    using Companies = cols::Companies;
    auto stockTask = stock::loadStockValue(company);
    backend::Query lowItems = client.from(Items::table);
    lowItems.select(lowStockColumns()).eq(Items::companyId, company);
    // An item without a stock holds 0: low at a threshold of 0 or more.
    const backend::Filter atMost { Items::currentStock, backend::FilterOp::Lte, settings.lowStockThreshold,
        false, {} };
    // With a threshold of 5, stocks of 3, 5 and null are found and 6 is not. With -1 a null stock,
    // counted as 0, is above the threshold, so the plain comparison is enough.
    if (settings.lowStockThreshold >= 0)
        lowItems.anyOf(
            { atMost, { Items::currentStock, backend::FilterOp::Is, QJsonValue::Null, false, {} } });
    else
        lowItems.lte(Items::currentStock, settings.lowStockThreshold);
    auto itemsTask = lowItems.order(Items::createdAt, false).execute();
    // Sums by day, computed by the backend.
    auto salesTask = inPeriod(client.from(Sales::table)
                                  .select(Sales::billDate + QStringLiteral("::date, ") + Sales::totalAmount
                                      + QStringLiteral(".sum()"))
                                  .eq(Sales::companyId, company),
        Sales::billDate)
                         .order(Sales::billDate, true)
                         .execute();
    // A sum without a grouping column yields exactly one row even when no expense matches, which
    // is what single() expects; the purchases below work the same way.
    auto expensesTask = inPeriod(client.from(Expenses::table)
                                     .select(Expenses::amount + QStringLiteral(".sum()"))
                                     .eq(Expenses::companyId, company),
        Expenses::expenseDate)
                            .single();
    auto purchasesTask = inPeriod(client.from(Purchases::table)
                                      .select(Purchases::totalAmount + QStringLiteral(".sum()"))
                                      .eq(Purchases::companyId, company),
        Purchases::billDate)
                             .single();
    // The backend groups by the plain column, so this gives one summed balance for each party
    // type.
    auto partiesTask
        = client.from(Parties::table)
              .select(Parties::partyType + QStringLiteral(", ") + Parties::balance + QStringLiteral(".sum()"))
              .eq(Parties::companyId, company)
              .execute();
    // 90 days become 7,776,000 seconds; the wider type keeps large day counts from overflowing an
    // int. There is no lower limit, so batches that have already expired are listed too.
    const QString expiryLimit = fmt::localIsoMs(nowTime.addSecs(qint64(settings.nearExpiryDays) * 86400));
    auto batchesTask = client.from(Batches::table)
                           .select(nearExpiryColumns())
                           .eq(Batches::companyId, company)
                           .notFilter(Batches::expiryDate, backend::FilterOp::Is, QJsonValue())
                           .lte(Batches::expiryDate, expiryLimit)
                           .order(Batches::expiryDate, false)
                           .execute();
    auto fundsTask = fundsReader(company);
    // Pending transfers of every date. A payment's status is the first of
    // its three status columns that holds a value, its mode the first of
    // its three mode columns; the backend keeps the count and sum of each
    // such kind in step with the payments, so this reads a handful of
    // groups however many payments there are.
    backend::Query kindQuery = client.from(Kinds::table);
    // Groups whose count has dropped to zero are left out.
    kindQuery.select(paymentKindColumns()).eq(Kinds::companyId, company).gt(Kinds::rowCount, 0);
    auto kindsTask = kindQuery.execute();
    auto logoTask
        = client.from(Companies::table).select(Companies::logo).eq(Companies::id, company).maybeSingle();

    DashboardFigures f;
    // Becomes true only after stock value, low items, sales, expenses and purchases have all
    // arrived. If one fails, the later answers are not awaited and the figures shown before stay
    // in place.
    bool complete = false;
    try {
        // The one stock value every screen shows.
        f.stockValue = co_await stockTask;
        if (!self)
            co_return; // the main window closed meanwhile

        const Records low = co_await itemsTask;
        if (!self)
            co_return; // the main window closed meanwhile
        for (const Record &item : low)
            f.lowStockItems.append(lowStockItemOf(item));

        const Records salesDays = co_await salesTask;
        if (!self)
            co_return; // the main window closed meanwhile
        // Adds up rows that share a day and keeps the keys sorted, so salesByDay gets each day
        // once, in the order of its text.
        QMap<QString, Money> byDay;
        for (const Record &day : salesDays) {
            const Money amount = moneyField(day, QStringLiteral("sum"));
            f.totalSales += amount;
            byDay[textOf(day.value(Sales::billDate))] += amount;
        }
        for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
            f.salesByDay.append({ it.key(), it.value() });

        const Record expenses = co_await expensesTask;
        if (!self)
            co_return; // the main window closed meanwhile
        f.totalExpenses = moneyField(expenses, QStringLiteral("sum"));

        const Record purchases = co_await purchasesTask;
        if (!self)
            co_return; // the main window closed meanwhile
        f.totalPurchases = moneyField(purchases, QStringLiteral("sum"));
        complete = true;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error: "), errorText(error));
    }

    // The outer level is empty when the read failed or found no row, and the known logo is then
    // kept. The inner level is empty when the company has no logo, which clears it.
    std::optional<std::optional<QString>> logo; // set when the company row was read
    if (complete) {
        // From here each read has its own try block, so a failure is logged and the remaining
        // figures are still loaded.
        try {
            const Records parties = co_await partiesTask;
            if (!self)
                co_return; // the main window closed meanwhile
            for (const Record &party : parties) {
                // The comparison is exact; a party of another type counts in neither sum.
                const QString type = textOf(party.value(Parties::partyType));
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
            const Records batches = co_await batchesTask;
            if (!self)
                co_return; // the main window closed meanwhile
            for (const Record &batch : batches)
                f.nearExpiryBatches.append(nearExpiryBatchOf(batch));
        } catch (const std::exception &error) {
            logError(QStringLiteral("Near expiry: "), errorText(error));
        }

        try {
            const FundsBalances funds = co_await fundsTask;
            if (!self)
                co_return; // the main window closed meanwhile
            f.cashBalance = funds.cash;
            f.bankBalance = funds.bank;
        } catch (const std::exception &error) {
            f.cashBalance = Money();
            f.bankBalance = Money();
            logError(QStringLiteral("Funds load: "), errorText(error));
        }

        QString pendingFailure;
        try {
            const Records kinds = co_await kindsTask;
            if (!self)
                co_return; // the main window closed meanwhile
            for (const Record &kind : kinds) {
                const QString status = payments::paymentStatusOf(kind).toLower();
                // The status only has to contain the word, in upper or lower case, so "Pending
                // approval" counts as well.
                if (!status.contains(QLatin1String("pending")))
                    continue;
                const QString mode = payments::paymentModeOf(kind).toLower().trimmed();
                const bool transfer
                    = mode.contains(QLatin1String("bank")) || mode.contains(QLatin1String("cheque"));
                if (transfer) {
                    // One row stands for many payments: a count of 3 with 150000 paise adds 3 to
                    // the number and 150000 paise to the amount, without a detour through
                    // decimals.
                    f.pendingCount += int(numberOf(kind.value(Kinds::rowCount)));
                    f.pendingAmount += Money::fromPaise(kind.value(Kinds::amountPaise).toInteger());
                }
            }
        } catch (const std::exception &error) {
            pendingFailure = errorText(error);
            // The loop adds group by group, so an error halfway would leave a partial sum; both
            // figures go back to zero together.
            f.pendingCount = 0;
            f.pendingAmount = Money();
        }
        if (!pendingFailure.isEmpty())
            logError(QStringLiteral("Pending payments: "), pendingFailure);

        try {
            const std::optional<Record> row = co_await logoTask;
            if (!self)
                co_return; // the main window closed meanwhile
            if (row) {
                const QJsonValue value = row->value(Companies::logo);
                logo = value.isNull() || value.isUndefined() ? std::optional<QString>() : textOf(value);
            }
        } catch (const std::exception &error) {
            logError(QStringLiteral("Logo fetch: "), errorText(error));
        }
    }

    // A read that throws skips the check after its co_await, so the object's life is tested once
    // more before the members below are used.
    if (!self)
        co_return;
    // Only the newest load's figures are shown: an older one finishing late
    // would show another period.
    if (complete && generation == m_loadGeneration) {
        // The whole set is replaced in one step before the signal, so listeners never read a mix
        // of old and new figures.
        m_figures = std::move(f);
        emit figuresChanged();
        if (logo && *logo != m_companyLogo) {
            m_companyLogo = *logo;
            emit companyLogoChanged();
        }
    }
    // Failed and outdated loads pass here too; otherwise the loading state would never end.
    setRunningLoads(m_runningLoads - 1);
}

} // namespace sorvik
