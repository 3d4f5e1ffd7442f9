#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "features/purchases/common/purchase_texts.h"

#include <QString>

// What is the purchase list's own: where it reads (the list kit pages it
// and sums it) and the texts of a row.
namespace sorvik::purchases {

// Where the list reads: the bills by bill date, searched by bill number.
documents::ListSource purchaseListSource();

// "1 bill", "2 bills".
QString billCountText(qint64 count);

// "Bill: " and the number (or "N/A"), a dot, and the bill date.
QString purchaseBillLine(const backend::Record &bill);

} // namespace sorvik::purchases
