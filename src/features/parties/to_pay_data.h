#pragma once

#include "backend/query.h"
#include "core/money.h"
#include "core/newest_first_pages.h"

#include <QCoro/QCoroTask>
#include <QString>

// The parties the business owes (balance below zero, however little, of any
// type), read in windows from the backend, Z to A by name; the total and
// count are one aggregate over all of them, whatever the search.
namespace sorvik::parties {

struct ToPaySummary
{
    Money total; // the sum of the absolute balances
    qint64 count = 0;
};

QCoro::Task<ToPaySummary> fetchToPaySummary(QString companyId);

// `count` of the listed parties after `last` (from the first when none)
// whose name, phone or type holds `search` (any case; empty matches all).
QCoro::Task<backend::Records> fetchToPayPage(
    QString companyId, QString search, paging::LastRow last, int count);

// "3 parties", "1 party".
QString toPayCountText(qint64 count);

} // namespace sorvik::parties
