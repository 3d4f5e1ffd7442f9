#pragma once

#include "core/money.h"
#include "features/sales/common/sale_bill_draft.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

namespace sorvik::bench {

// An item of the benchmark history and one of its batches, by their numbers.
struct SoldFrom
{
    qint64 item;
    qint64 batch;
};

// An invoice to the history's biggest customer dated now, a line for each
// of `lines` (`quantity` units at 50 + n rupees, 18% GST), with a discount.
sales::SaleBillDraft historyDraft(
    const QString &company, const QList<SoldFrom> &lines, double quantity, Money discount = Money());

// Ten lines on ten items spread over the catalogue, one unit each, with a
// discount of ten rupees.
sales::SaleBillDraft tenLineDraft(const QString &company);

// Saves the draft as the editor does; the error's text, empty when saved.
QCoro::Task<QString> savedOrError(sales::SaleBillDraft draft);

} // namespace sorvik::bench
