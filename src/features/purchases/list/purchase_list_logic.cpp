/*
 * Tells the list kit which table and columns to page, search and sum for purchase bills, and
 * builds the count text and the bill line of a row.
 */
#include "features/purchases/list/purchase_list_logic.h"

#include "backend/schema/purchase_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/kept_totals/document_sums.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

namespace {

using PurchaseListColumns = backend::columns::PurchaseBills;

} // namespace

documents::ListSource purchaseListSource()
{
    // The month totals come from the kept totals of purchase bills, so this source and that
    // definition must describe the same bills.
    return { PurchaseListColumns::table, PurchaseListColumns::billDate, PurchaseListColumns::billNumber,
        paging::Undated::Last, kept::keptPurchaseBills().monthTotals };
}

QString billCountText(qint64 count)
{
    // Just 1 takes the singular; 0 gives "0 bills".
    return QString::number(count) + (count == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

QString purchaseBillLine(const backend::Record &bill)
{
    QString number = records::textOf(bill.value(PurchaseListColumns::billNumber));
    if (number.isEmpty())
        number = QStringLiteral("N/A");
    return QStringLiteral("Bill: ") + number + QStringLiteral(" • ")
        + records::datePart(bill.value(PurchaseListColumns::billDate));
}

} // namespace sorvik::purchases
