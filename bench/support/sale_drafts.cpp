/*
 * Builds invoice drafts on the rows of the benchmark history and saves them through the sales
 * feature's own saver. Item and batch numbers become ids through benchId, so a draft points at
 * stored rows only while the kind numbers here equal the generator's. A failed save comes back as
 * text instead of an exception.
 */
#include "support/sale_drafts.h"

#include "backend/backend_error.h"
#include "core/documents/document_totals.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "support/history_data.h"
#include "support/sales_data.h"

#include <QDateTime>

namespace sorvik::bench {

namespace {

// The kinds the history generator numbers its ids by.
constexpr int kPartyKind = 12;
constexpr int kItemKind = 13;
constexpr int kBatchKind = 14;

} // namespace

sales::SaleBillDraft historyDraft(
    const QString &company, const QList<SoldFrom> &lines, double quantity, Money discount)
{
    sales::SaleBillDraft draft;
    draft.companyId = company;
    draft.customer = records::Party { .id = benchId(kPartyKind, 0), .partyName = "Party 0000 Traders" };
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = discount;
    draft.billTaxPercent = Decimal();
    int n = 0;
    for (const SoldFrom &from : lines) {
        sales::SaleItemRow line;
        line.itemId = benchId(kItemKind, from.item);
        line.batchId = benchId(kBatchKind, from.batch);
        line.quantity = Decimal::fromStored(quantity);
        line.freeQuantity = Decimal();
        // The counter rises before it is used, so prices start at 51 and a tenth line costs 60.
        line.salePrice = Decimal::fromStored(50 + ++n);
        line.totalPrice = documents::lineTotal(line.quantity, line.salePrice);
        line.gstRate = Decimal::fromStored(18);
        draft.lines.append(line);
    }
    return draft;
}

sales::SaleBillDraft tenLineDraft(const QString &company)
{
    QList<SoldFrom> lines;
    // Items 97 to 970 with batches 194 to 1,940: no repeats, and clear of item 0 with its many
    // batches.
    for (int i = 1; i <= 10; ++i)
        lines.append({ i * 97, i * 97 * 2 });
    return historyDraft(company, lines, 1, Money::fromStored(10));
}

QCoro::Task<QString> savedOrError(sales::SaleBillDraft draft)
{
    try {
        // The owner at work in the draft's company, as the window hands it.
        Session owner;
        // Read before the draft is moved into the saver on the next line.
        owner.companyId = draft.companyId;
        co_await sales::SaleBillSaver::save(owner, std::move(draft));
    } catch (const backend::BackendError &e) {
        co_return e.toString();
    }
    co_return QString();
}

} // namespace sorvik::bench
