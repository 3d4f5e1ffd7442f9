#pragma once

#include "features/sales/common/sale_bill_draft.h"
#include "features/sales/returns/sales_return_draft.h"
#include "sales_fixture.h"

#include <QMap>

// Documents built the way the editors hand them to the saves, and the whole
// stored state of the tables the saves write, to compare before and after.
namespace sorvik::test {

sales::SaleItemRow invoiceLine(
    const QString &item, const QString &batch, double qty, double free, double price, double gst = 0);

sales::SaleBillDraft invoiceDraft(const SalesFixture &f, const QString &customer,
    const sales::SaleItemRows &lines, std::optional<QString> saleId = {});

sales::SalesReturnDraft creditNoteDraft(const QString &customer, const QList<sales::SalesReturnLine> &lines,
    std::optional<QString> returnId = {});

// Every row of every table a document save or delete writes, keyed by table.
using StoredState = QMap<QString, backend::Records>;
StoredState storedState(SalesFixture &f);

// The stock and balance figures alone: "items/<id>" -> current_stock, ...
QMap<QString, QJsonValue> figures(SalesFixture &f);

} // namespace sorvik::test
