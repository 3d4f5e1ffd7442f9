/*
 * Deletes a company's business rows in one transaction, and holds the table lists that fix the
 * order of the deletes. Line rows go first, found through the documents they belong to; the tables
 * that carry a company id follow. resetTables() joins the same two lists in the same order, so a
 * table added to either one is both emptied and reported.
 */
#include "core/settings/workspace_reset.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/counter_columns.h"
#include "backend/schema/expense_columns.h"
#include "backend/schema/fund_columns.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "core/company_scope.h"
#include "core/funds/funds_mirror.h"
#include "core/preferences.h"
#include "core/settings/settings_writes.h"

#include <QJsonArray>

namespace sorvik::settings {

namespace {

using backend::Transaction;

// Lines carry no company of their own: they go through their documents.
struct LineTable
{
    QString lines;
    // The column of `lines` that holds the id of a row in `documents`.
    QString parentColumn;
    QString documents;
};

const QList<LineTable> &lineTables()
{
    using namespace backend::columns;
    static const QList<LineTable> tables {
        { SaleBillItems::table, SaleBillItems::saleBillId, SaleBills::table },
        { SalesReturnItems::table, SalesReturnItems::returnId, SalesReturns::table },
        { PurchaseBillItems::table, PurchaseBillItems::purchaseBillId, PurchaseBills::table },
        { PurchaseReturnItems::table, PurchaseReturnItems::returnId, PurchaseReturns::table },
    };
    return tables;
}

// After the lines: documents and their number counters (numbering starts
// again), money, funds, legacy ledgers, stock, parties.
const QStringList &companyTables()
{
    using namespace backend::columns;
    // These deletes must follow those of the lines: deleteLinesOf() finds lines by reading the
    // document tables, so documents removed first would leave their lines unreachable. Items and
    // parties come last because the rows above them refer to them.
    static const QStringList tables {
        SaleBills::table,
        SalesReturns::table,
        PurchaseBills::table,
        PurchaseReturns::table,
        DocumentNumberCounters::table,
        PartyPayments::table,
        Expenses::table,
        CompanyFundEntries::table,
        CompanyFundOpenings::table,
        Payments::table,
        FundsLedger::table,
        Batches::table,
        Items::table,
        Parties::table,
    };
    return tables;
}

const QString kResetId = backend::columns::AnyRows::id;
const QString kResetCompany = backend::columns::CompanyRows::companyId;

// Bound values per statement stay well under the database's limit.
constexpr int kIdsPerDelete = 500;

QCoro::Task<void> deleteLinesOf(Transaction &tx, LineTable table, QString companyId)
{
    // Read inside the transaction, and only the ids, as nothing else of a document is needed to
    // find its lines.
    const backend::Records documents
        = co_await tx.from(table.documents).select(kResetId).eq(kResetCompany, companyId).execute();
    QJsonArray ids;
    for (const backend::Record &document : documents) {
        ids.append(document.value(kResetId));
        // A full batch is sent at once and the list starts again: 1200 documents give deletes of
        // 500, 500 and 200 ids.
        if (ids.size() == kIdsPerDelete) {
            co_await tx.from(table.lines).remove().in(table.parentColumn, ids).execute();
            ids = QJsonArray();
        }
    }
    // The remainder. It is empty for a company without documents and for an exact multiple of 500,
    // and then no statement is sent.
    if (!ids.isEmpty())
        co_await tx.from(table.lines).remove().in(table.parentColumn, ids).execute();
}

// The one place that knows where this machine keeps a company's funds.
void forgetFundsCopy(const QString &companyId)
{
    FundsMirror(Preferences::instance(), companyId).clear();
}

} // namespace

bool isResetConfirmation(const QString &typed)
{
    return typed.trimmed() == QLatin1String("RESET");
}

const QStringList &resetTables()
{
    static const QStringList tables = [] {
        QStringList all;
        for (const LineTable &table : lineTables())
            all << table.lines;
        all << companyTables();
        return all;
    }();
    return tables;
}

QCoro::Task<void> resetWorkspace(Session session, QString companyId)
{
    // Both checks come before begin(), so a refusal opens no transaction.
    requireSettingsAccess(session);
    requireSessionCompany(session, companyId);
    std::unique_ptr<Transaction> tx = co_await backend::backend().begin();
    for (const LineTable &table : lineTables()) {
        QCoro::Task<void> removing = deleteLinesOf(*tx, table, companyId);
        co_await removing;
    }
    for (const QString &table : companyTables())
        co_await tx->from(table).remove().eq(kResetCompany, companyId).execute();
    co_await tx->commit();
    // This copy lies outside the transaction and no rollback would bring it back, so it is cleared
    // only once the commit has succeeded.
    forgetFundsCopy(companyId);
}

} // namespace sorvik::settings
