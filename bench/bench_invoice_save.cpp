// A ten-line sales invoice saved end to end through the save class: header,
// lines, stock of ten products and batches, the customer's balance, all in
// one transaction on the embedded backend. Beside it a ten-line purchase
// bill: ten new batches, the items' stock, price and HSN, the supplier's
// balance, the same way: its items arrive at the prices and codes they
// came at last time (0), or every item at a new price each time (1).
#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "core/app_globals.h"
#include "features/purchases/purchase_bill_saver.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "core/documents/document_totals.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::documents;
using backend::Record;

namespace {

// QCoro::waitFor never returns from a task that throws: report instead.
template<typename T>
QCoro::Task<std::optional<T>> orNothing(QCoro::Task<T> task, QString *error)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const backend::BackendError &e) {
        *error = e.toString();
    }
    co_return std::nullopt;
}

QString insert(backend::BackendClient &b, const QString &table, const Record &row)
{
    QString error;
    const auto made = QCoro::waitFor(orNothing(b.from(table).insert(row).select(QStringLiteral("id")).single(), &error));
    if (!made)
        qFatal("seed insert into %s failed: %s", qPrintable(table), qPrintable(error));
    return made->value(QStringLiteral("id")).toString();
}

void tenLineInvoiceSave(benchmark::State &state)
{
    QTemporaryDir dir;
    auto client = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path());
    backend::setBackend(client);

    const QString company = insert(*client, "companies", Record{{"company_name", "Bench Traders"}});
    AppGlobals::currentCompanyId = company;
    const QString customer = insert(*client, "parties", Record{{"company_id", company}, {"party_name", "Walk-in"},
                                                               {"party_type", "Customer"}, {"balance", 0}});
    SaleBillDraft draft;
    draft.companyId = company;
    draft.customer = QJsonObject{{"id", customer}, {"party_name", "Walk-in"}};
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromStored(10);
    draft.billTaxPercent = Decimal();
    for (int i = 0; i < 10; ++i) {
        const QString item = insert(*client, "items", Record{{"company_id", company}, {"name", QString("Item %1").arg(i)},
                                                             {"current_stock", 1e6}});
        const QString batch = insert(*client, "batches", Record{{"company_id", company}, {"item_id", item},
                                                                {"batch_no", QString("B%1").arg(i)}, {"batch_stock", 1e6}});
        SaleItemRow line;
        line.itemId = item;
        line.batchId = batch;
        line.quantity = Decimal::fromStored(2);
        line.freeQuantity = Decimal::fromStored(1);
        line.salePrice = Decimal::fromStored(10.5 + i);
        line.totalPrice = lineTotal(line.quantity, line.salePrice);
        line.gstRate = Decimal::fromStored((i % 2) ? 18 : 5);
        draft.lines.append(line);
    }

    int number = 0;
    for (auto _ : state) {
        draft.billNumber = QString("INV-%1").arg(++number);
        QString error;
        if (!QCoro::waitFor(orNothing(SaleBillSaver::save(draft), &error))) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    backend::setBackend(nullptr);
}

void tenLinePurchaseSave(benchmark::State &state)
{
    QTemporaryDir dir;
    auto client = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path());
    backend::setBackend(client);

    const QString company = insert(*client, "companies", Record{{"company_name", "Bench Traders"}});
    AppGlobals::currentCompanyId = company;
    const QString supplier = insert(*client, "parties", Record{{"company_id", company}, {"party_name", "Wholesaler"},
                                                               {"party_type", "Supplier"}, {"balance", 0}});
    purchases::PurchaseBillDraft draft;
    draft.companyId = company;
    draft.supplier = purchases::ChosenSupplier{supplier, QStringLiteral("Wholesaler")};
    draft.billDate = QDateTime::currentDateTime();
    draft.discount = Money::fromStored(10);
    draft.businessCategory = QStringLiteral("General");
    for (int i = 0; i < 10; ++i) {
        const QString item = insert(*client, "items", Record{{"company_id", company}, {"name", QString("Item %1").arg(i)},
                                                             {"current_stock", 0}});
        insert(*client, "batches", Record{{"company_id", company}, {"item_id", item},
                                          {"batch_no", QString("B%1").arg(i)}, {"batch_stock", 100}});
        purchases::PurchaseItemRow row;
        row.itemId = item;
        row.itemName = QString("Item %1").arg(i);
        row.batchNo = QString("P%1").arg(i);
        row.hsn = QStringLiteral("3004");
        row.quantity = Decimal::fromStored(20);
        row.freeQuantity = Decimal::fromStored(2);
        row.purchasePrice = Decimal::fromStored(7.25 + i);
        row.totalPrice = lineTotal(row.quantity, row.purchasePrice);
        row.gstRate = Decimal::fromStored((i % 2) ? 18 : 5);
        draft.rows.append(row);
    }

    const bool newPrices = state.range(0) != 0;
    int number = 0;
    for (auto _ : state) {
        draft.billNumber = QString("PUR-%1").arg(++number);
        if (newPrices) {
            for (int i = 0; i < draft.rows.size(); ++i) {
                purchases::PurchaseItemRow &row = draft.rows[i];
                row.purchasePrice = Decimal::fromStored(7.25 + i + (number % 100) / 100.0);
                row.totalPrice = lineTotal(row.quantity, row.purchasePrice);
            }
        }
        QString error;
        if (!QCoro::waitFor(orNothing(purchases::PurchaseBillSaver::save(draft), &error))) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    backend::setBackend(nullptr);
}

} // namespace

BENCHMARK(tenLineInvoiceSave)->Unit(benchmark::kMillisecond);
// Each save adds a batch to each of the ten items: a fixed count of saves
// keeps the figures comparable (50, about a year of weekly purchases).
BENCHMARK(tenLinePurchaseSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
