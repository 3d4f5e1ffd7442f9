#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend {

TableDef totalsTable(const RunningTotals &totals)
{
    using namespace schema;
    TableDef def;
    def.name = totals.table;
    def.columns.append(idColumn());
    for (const QString &key : totals.keys)
        def.columns.append(key == QLatin1String("company_id") ? companyColumn() : text(key));
    def.columns.append(integer(QStringLiteral("row_count")).required().defaultsTo(0));
    def.columns.append(integer(QStringLiteral("amount_paise")).required().defaultsTo(0));
    def.indexes.append(totals.keys);
    return def;
}

namespace schema {

QList<RunningTotals> runningTotals()
{
    const QString company = QStringLiteral("company_id");
    return {
        // Cash and bank balances: every entry by account and direction.
        {QStringLiteral("fund_entry_totals"), QStringLiteral("company_fund_entries"),
         {company, QStringLiteral("account"), QStringLiteral("type")}, QStringLiteral("amount")},
        // The statuses a company's payments carry, to find the pending ones.
        {QStringLiteral("party_payment_status_totals"), QStringLiteral("party_payments"),
         {company, QStringLiteral("payment_status")}, QStringLiteral("amount")},
    };
}

RunningTotals paymentKindTotals()
{
    return {QStringLiteral("party_payment_kind_totals"), QStringLiteral("party_payments"),
            {QStringLiteral("company_id"), QStringLiteral("payment_status"), QStringLiteral("transfer_status"),
             QStringLiteral("status"), QStringLiteral("payment_mode"), QStringLiteral("payment_method"),
             QStringLiteral("mode")},
            QStringLiteral("amount")};
}

} // namespace schema

} // namespace sorvik::backend
