#include "features/purchases/list/purchase_list_logic.h"

#include "backend/schema/purchase_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

namespace {

using PurchaseListColumns = backend::columns::PurchaseBills;

documents::ListSource purchaseSource()
{
    return { PurchaseListColumns::table, PurchaseListColumns::billDate, PurchaseListColumns::billNumber };
}

} // namespace

QCoro::Task<PurchaseFilter> purchaseFilterFor(QString companyId, QString period, QDate today, QString search)
{
    const auto range = periodRange(period, today);
    PurchaseFilter filter { companyId, {}, {}, std::nullopt, search, {} };
    if (range) {
        filter.start = rangeStartIso(range->start);
        filter.end = rangeEndIso(range->end);
    }
    return documents::withPartiesNamed(filter);
}

QCoro::Task<backend::Records> fetchPurchasePage(PurchaseFilter filter, paging::LastRow last, int count)
{
    return documents::fetchListPage(purchaseSource(), std::move(filter), std::move(last), count);
}

QCoro::Task<PurchaseSummary> fetchPurchaseSummary(PurchaseFilter filter)
{
    return documents::fetchListSummary(purchaseSource(), std::move(filter));
}

QString billCountText(qint64 count)
{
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
