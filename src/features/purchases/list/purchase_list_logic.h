#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"
#include "features/purchases/common/purchase_texts.h"

#include <QDate>
#include <QJsonArray>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// What the purchase list computes without a window: the period's bounds, a
// window of bills of a period and search, their count and total from the
// backend's aggregates, and the texts of a row.
namespace sorvik::purchases {

// Where the list reads: the bills by bill date, searched by bill number.
documents::ListSource purchaseListSource();

// The company's bills of a period whose bill number or supplier name
// contains the search, ignoring case (untrimmed; empty keeps every bill).
using PurchaseFilter = documents::ListFilter;

// A search first reads the ids of the parties it names. Throws BackendError.
QCoro::Task<PurchaseFilter> purchaseFilterFor(QString companyId, QString period, QDate today, QString search);

// The list reads a window of rows at a time, never the whole history.
inline constexpr int kPurchaseFirstPage = 50;
inline constexpr int kPurchaseNextPage = 100;

// `count` of the filter's bills after `last`, newest bill date first (a
// bill without a date last), the supplier's name embedded. Throws BackendError.
QCoro::Task<backend::Records> fetchPurchasePage(PurchaseFilter filter, paging::LastRow last, int count);

using PurchaseSummary = documents::ListSummary;
// How many bills the filter keeps and their total. Throws BackendError.
QCoro::Task<PurchaseSummary> fetchPurchaseSummary(PurchaseFilter filter);

// "1 bill", "2 bills".
QString billCountText(qint64 count);

// "Bill: " and the number (or "N/A"), a dot, and the bill date.
QString purchaseBillLine(const backend::Record &bill);

} // namespace sorvik::purchases
