#pragma once

#include "backend/query.h"
#include "features/sales/returns/sales_return_draft.h"

#include <QCoro/QCoroTask>

// What the credit note editor reads besides the pickers' lists
// (core/items/catalogue_reads.h): a stored note. Throws BackendError.
namespace sorvik::sales {

// A stored note as a draft (its id, number, date, customer, discount, bill
// GST, notes and lines).
QCoro::Task<SalesReturnDraft> loadSalesReturnDraft(QString returnId);

} // namespace sorvik::sales
