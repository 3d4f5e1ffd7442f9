#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace sorvik {

// The company's dashboard settings as the dashboard applies them.
struct DashboardSettings
{
    bool showSalesChart = true;
    bool showStockValue = true;
    bool showLowStockWarnings = true;
    bool showNearExpiry = true;
    int lowStockThreshold = 5; // an item at this stock or less is low
    int nearExpiryDays = 90;
};

// One calendar day of the period that has sales.
struct SalesDay
{
    QString day; // "YYYY-MM-DD"
    Money amount;
};

// An item at or below the low-stock threshold; missing values stay missing.
struct LowStockItem
{
    std::optional<QString> name;
    std::optional<QString> stock; // as stored: "5", "2.5"
};

// A batch whose expiry falls within the near-expiry days.
struct NearExpiryBatch
{
    QString itemName; // "Unknown" without an item, "-" for an item without a name
    std::optional<QString> batchNo;
    QVariant expiryDate; // as stored
};

// Everything one load reads. Period figures: total sales, purchases,
// expenses and the sales by day; the rest is the company's present state.
struct DashboardFigures
{
    Money stockValue; // each item's stock at its purchase price, rounded to the paisa
    Money totalSales;
    Money totalPurchases;
    Money totalExpenses;
    QList<SalesDay> salesByDay; // ascending by day
    QList<LowStockItem> lowStockItems; // in the items' order, newest first
    QList<NearExpiryBatch> nearExpiryBatches; // the latest expiry first
    Money customerBalanceSum; // signed
    Money supplierBalanceSum; // signed
    Money cashBalance;
    Money bankBalance;
    int pendingCount = 0;
    Money pendingAmount;
};

// A period's bounds in local time; none for "All Time".
struct PeriodBounds
{
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
};

} // namespace sorvik
