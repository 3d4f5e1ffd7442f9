#pragma once

#include "features/sales/common/sale_bill_draft.h"
#include "features/sales/returns/sales_return_draft.h"
#include "sales_fixture.h"

#include <QMap>

// Documents built the way the editors hand them to the saves, and the whole
// stored state of the tables the saves write, to compare before and after.
namespace sorvik::test {

sales::SaleItemRow invoiceLine(const QString &item, const QString &batch, double qty, double free, double price,
                               double gst = 0);

sales::SaleBillDraft invoiceDraft(const SalesFixture &f, const QString &customer, const sales::SaleItemRows &lines,
                                  std::optional<QString> saleId = {});

sales::SalesReturnDraft creditNoteDraft(const QString &customer, const QList<sales::SalesReturnLine> &lines,
                                        std::optional<QString> returnId = {});

// Every row of every table a document save or delete writes, keyed by table.
using StoredState = QMap<QString, backend::Records>;
StoredState storedState(SalesFixture &f);

// The stock and balance figures alone: "items/<id>" -> current_stock, ...
QMap<QString, QJsonValue> figures(SalesFixture &f);

// Runs a task and ends the test with its message when it throws.
template<typename T>
T succeed(QCoro::Task<T> task, const char *what)
{
    auto outcome = await(std::move(task));
    if (outcome.error)
        qFatal("%s failed: %s", what, outcome.error->what());
    return *outcome.value;
}

inline void succeedVoid(QCoro::Task<void> task, const char *what)
{
    if (const auto error = awaitVoid(std::move(task)))
        qFatal("%s failed: %s", what, error->what());
}

} // namespace sorvik::test
