#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QDate>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// What the sales list computes without a window: the period's bounds, the
// read of a period, the search, the summary and the money texts.
namespace sorvik::sales {

struct PeriodBounds
{
    std::optional<QString> start; // local ISO text, "YYYY-MM-DDT00:00:00.000"
    std::optional<QString> end; // the last millisecond of the period's last day
};

// No bounds for "All Time"; the end covers the whole last day.
PeriodBounds salesPeriodBounds(const QString &period, QDate today);

// The company's invoices of the period, newest bill date first, with the
// customer's name embedded. Throws BackendError.
QCoro::Task<backend::Records> fetchSalesOfPeriod(QString companyId, QString period, QDate today);

// The rows whose bill number or customer name contains the text, ignoring
// case; the text is used untrimmed, and an empty one keeps every row.
backend::Records searchSales(const backend::Records &rows, const QString &text);

// The sum of the rows' `total_amount`, each read to the paisa as it is shown.
Money salesTotal(const backend::Records &rows);

// "1,234,567.50": two decimals, the whole part in groups of three.
QString formatSalesMoney(const QJsonValue &value);

// The customer's name on a row, or "Cash Sale".
QString saleCustomerName(const backend::Record &row);

} // namespace sorvik::sales
