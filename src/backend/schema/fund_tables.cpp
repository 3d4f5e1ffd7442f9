#include "backend/schema/fund_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> fundTables()
{
    using Openings = columns::CompanyFundOpenings;
    using Entries = columns::CompanyFundEntries;
    // One row per company, keyed by the company: the funds service upserts
    // it without naming a conflict column, which targets the primary key.
    TableDef openings = table(Openings::table,
        {
            idColumn(),
            companyColumn(),
            number(Openings::openingCash).defaultsTo(0.0),
            number(Openings::openingBank).defaultsTo(0.0),
            timestamp(Openings::updatedAt), // UTC
            createdAtColumn(),
        });
    openings.primaryKey = Openings::companyId;

    // created_at here is the entry's own date (the payment's or expense's),
    // written by the client; the server fills it only when left out.
    TableDef entries = table(Entries::table,
        {
            idColumn(),
            companyColumn(),
            text(Entries::sourceType), // "party_payment", "expense", none for a manual entry
            text(Entries::sourceId),
            text(Entries::type), // "in" or "out"
            text(Entries::account), // "cash" or "bank"
            number(Entries::amount),
            text(Entries::source),
            text(Entries::note),
            text(Entries::paymentMode),
            text(Entries::paymentStatus),
            text(Entries::category),
            createdAtColumn(),
        },
        { { Entries::companyId, Entries::createdAt },
            { Entries::companyId, Entries::sourceType, Entries::sourceId } });

    // Older ledgers that only the workspace reset still empties.
    using Payments = columns::Payments;
    using Ledger = columns::FundsLedger;
    TableDef payments = table(Payments::table,
        { idColumn(), companyColumn(), number(Payments::amount), text(Payments::note), createdAtColumn() },
        { { Payments::companyId, Payments::createdAt } });
    TableDef fundsLedger = table(Ledger::table,
        { idColumn(), companyColumn(), number(Ledger::amount), text(Ledger::note), createdAtColumn() },
        { { Ledger::companyId, Ledger::createdAt } });

    return { openings, entries, payments, fundsLedger };
}

} // namespace sorvik::backend::schema
