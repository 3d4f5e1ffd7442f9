/*
 * Prices the goods on sales documents from their lines and the batch embedded in each line.
 * documentCosts takes a list of ids and returns one rounded figure per document. periodCosts pages
 * through a period's documents and hands each page to addCosts, which passes the ids to
 * documentCosts and adds the results to one shared total. A CostedDocuments value steers the same
 * code to invoices or credit notes.
 */
#include "features/reports/document_costs.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"

#include <QJsonArray>

#include <memory>

namespace sorvik::reports {

using backend::columns::Batches;
using backend::columns::SaleBillItems;
using backend::columns::SaleBills;
using backend::columns::SalesReturnItems;
using backend::columns::SalesReturns;

namespace {

// Ids sent in one filter.
constexpr qsizetype kIdsPerRead = 500;
// Documents whose costs are read at a time for a period's costs.
constexpr int kDocumentsPerPage = 2000;

// Adds figures that are already rounded per document, so the period's total matches its rows to
// the paisa.
QCoro::Task<void> addCosts(CostedDocuments kind, backend::Records documents, std::shared_ptr<Money> total)
{
    QStringList ids;
    for (const backend::Record &document : documents)
        ids.append(records::textField(document, QStringLiteral("id")));
    auto costsTask = documentCosts(kind, ids);
    const QHash<QString, Money> costs = co_await costsTask;
    for (const Money &cost : costs)
        *total += cost;
}

} // namespace

const CostedDocuments &costedInvoices()
{
    static const CostedDocuments kind { kSaleBills, SaleBills::billDate, SaleBillItems::table,
        SaleBillItems::saleBillId, true };
    return kind;
}

const CostedDocuments &costedCreditNotes()
{
    static const CostedDocuments kind { SalesReturns::table, SalesReturns::returnDate,
        SalesReturnItems::table, SalesReturnItems::returnId, false };
    return kind;
}

QCoro::Task<QHash<QString, Money>> documentCosts(CostedDocuments kind, QStringList ids)
{
    const QString quantity = SaleBillItems::quantity;
    const QString free = SaleBillItems::freeQuantity;
    const QString columns
        = QStringLiteral("%1, quantity, %2batches(purchase_price)")
              .arg(kind.parentColumn, kind.freeUnits ? free + QStringLiteral(", ") : QString());
    QHash<QString, Exact> exact;
    // The ids are the company's documents: their lines are found by the
    // parent index alone (a company filter would walk its every line).
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerRead) {
        // 1,200 ids make three reads of 500, 500 and 200. An id must not repeat in `ids`: met
        // again in another read, its lines would be added twice.
        auto readTask = backend::backend()
                            .from(kind.lineTable)
                            .select(columns)
                            .in(kind.parentColumn, QJsonArray::fromStringList(ids.mid(from, kIdsPerRead)))
                            .execute();
        const backend::Records lines = co_await readTask;
        for (const backend::Record &line : lines) {
            const QJsonValue batch = line.value(Batches::table);
            if (!batch.isObject())
                continue; // no batch: no cost
            Decimal units = records::decimalField(line, quantity);
            // 10 units and 2 free at 5.00 cost 60.00 on an invoice; a credit note counts the 10
            // alone, 50.00.
            if (kind.freeUnits)
                units = units + records::decimalField(line, free);
            const Decimal price = records::decimalField(batch.toObject(), Batches::purchasePrice);
            // Products are summed unrounded: two lines of 0.004 make 0.008, which a rounding per
            // line would lose.
            Exact &sum = exact[records::textField(line, kind.parentColumn)];
            sum = sum + Exact(units) * Exact(price);
        }
    }
    // A document with no batch on its lines gets no entry here, so a missing id means a cost of 0.
    QHash<QString, Money> costs;
    for (auto it = exact.cbegin(); it != exact.cend(); ++it)
        costs.insert(it.key(), roundToPaisa(it.value()));
    co_return costs;
}

QCoro::Task<Money> periodCosts(CostedDocuments kind, ReportPeriod period)
{
    // Shared with the page callback, so each page adds to the same sum across the waits.
    auto total = std::make_shared<Money>();
    const backend::Query documents
        = periodQuery(kind.table, period, QStringLiteral("id, %1").arg(kind.dateColumn), kind.dateColumn);
    auto pagesTask = forEachPage(documents, kind.dateColumn, kDocumentsPerPage,
        [kind, total](backend::Records page) { return addCosts(kind, std::move(page), total); });
    co_await pagesTask;
    co_return *total;
}

} // namespace sorvik::reports
