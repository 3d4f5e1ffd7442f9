#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"

#include <QDate>
#include <QJsonArray>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// What is the sales list's own: the period's bounds, where it reads (the
// list kit pages it and sums it), and the money and row texts.
namespace sorvik::sales {

struct PeriodBounds
{
    std::optional<QString> start; // local ISO text, "YYYY-MM-DDT00:00:00.000"
    std::optional<QString> end; // the last millisecond of the period's last day
};

// No bounds for "All Time"; the end covers the whole last day.
PeriodBounds salesPeriodBounds(const QString &period, QDate today);

// Where the list reads: the invoices by bill date, searched by bill number.
documents::ListSource salesListSource();

// The sum of the rows' `total_amount`, each read to the paisa as it is shown.
Money salesTotal(const backend::Records &rows);

// "1,234,567.50": two decimals, the whole part in groups of three.
QString formatSalesMoney(const QJsonValue &value);

// The customer's name on a row, or "Cash Sale".
QString saleCustomerName(const backend::Record &row);

} // namespace sorvik::sales
