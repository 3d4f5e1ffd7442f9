#pragma once

#include "backend/query.h"
#include "core/records/batch.h"
#include "core/records/item.h"
#include "features/sales/returns/sales_return_draft.h"

#include <QCoro/QCoroTask>

// What the credit note editor reads: customers, the catalogue, a product's
// batches and a stored note. Each throws BackendError.
namespace sorvik::sales {

// id, party_name, balance of the company's customers, by name descending,
// nameless ones last.
QCoro::Task<QList<records::Party>> fetchReturnCustomers(QString companyId);
QCoro::Task<QList<records::Item>> fetchReturnCatalogue(QString companyId);
// Newest first.
QCoro::Task<QList<records::Batch>> fetchReturnBatches(QString itemId);

// A stored note as a draft (its id, number, date, customer, discount, bill
// GST, notes and lines).
QCoro::Task<SalesReturnDraft> loadSalesReturnDraft(QString returnId);

} // namespace sorvik::sales
