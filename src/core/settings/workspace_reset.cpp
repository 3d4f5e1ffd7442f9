#include "core/settings/workspace_reset.h"

#include "backend/backend_client.h"
#include "backend/schema/counter_columns.h"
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
    QString parentColumn;
    QString documents;
};

const QList<LineTable> &lineTables()
{
    static const QList<LineTable> tables {
        { QStringLiteral("sale_bill_items"), QStringLiteral("sale_bill_id"), QStringLiteral("sale_bills") },
        { QStringLiteral("sales_return_items"), QStringLiteral("return_id"),
            QStringLiteral("sales_returns") },
        { QStringLiteral("purchase_bill_items"), QStringLiteral("purchase_bill_id"),
            QStringLiteral("purchase_bills") },
        { QStringLiteral("purchase_return_items"), QStringLiteral("return_id"),
            QStringLiteral("purchase_returns") },
    };
    return tables;
}

// After the lines: documents and their number counters (numbering starts
// again), money, funds, legacy ledgers, stock, parties.
const QStringList &companyTables()
{
    static const QStringList tables {
        QStringLiteral("sale_bills"),
        QStringLiteral("sales_returns"),
        QStringLiteral("purchase_bills"),
        QStringLiteral("purchase_returns"),
        backend::columns::DocumentNumberCounters::table,
        QStringLiteral("party_payments"),
        QStringLiteral("expenses"),
        QStringLiteral("company_fund_entries"),
        QStringLiteral("company_fund_openings"),
        QStringLiteral("payments"),
        QStringLiteral("funds_ledger"),
        QStringLiteral("batches"),
        QStringLiteral("items"),
        QStringLiteral("parties"),
    };
    return tables;
}

// Bound values per statement stay well under the database's limit.
constexpr int kIdsPerDelete = 500;

QCoro::Task<void> deleteLinesOf(Transaction &tx, LineTable table, QString companyId)
{
    const backend::Records documents = co_await tx.from(table.documents)
                                           .select(QStringLiteral("id"))
                                           .eq(QStringLiteral("company_id"), companyId)
                                           .execute();
    QJsonArray ids;
    for (const backend::Record &document : documents) {
        ids.append(document.value(QStringLiteral("id")));
        if (ids.size() == kIdsPerDelete) {
            co_await tx.from(table.lines).remove().in(table.parentColumn, ids).execute();
            ids = QJsonArray();
        }
    }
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
    requireSettingsAccess(session);
    std::unique_ptr<Transaction> tx = co_await backend::backend().begin();
    for (const LineTable &table : lineTables()) {
        QCoro::Task<void> removing = deleteLinesOf(*tx, table, companyId);
        co_await removing;
    }
    for (const QString &table : companyTables())
        co_await tx->from(table).remove().eq(QStringLiteral("company_id"), companyId).execute();
    co_await tx->commit();
    forgetFundsCopy(companyId);
}

} // namespace sorvik::settings
