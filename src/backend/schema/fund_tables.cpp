#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> fundTables()
{
    // One row per company, keyed by the company: the funds service upserts
    // it without naming a conflict column, which targets the primary key.
    TableDef openings = table("company_fund_openings",
        {
            idColumn(),
            companyColumn(),
            number("opening_cash").defaultsTo(0.0),
            number("opening_bank").defaultsTo(0.0),
            timestamp("updated_at"), // UTC
            createdAtColumn(),
        });
    openings.primaryKey = QStringLiteral("company_id");

    // created_at here is the entry's own date (the payment's or expense's),
    // written by the client; the server fills it only when left out.
    TableDef entries = table("company_fund_entries",
        {
            idColumn(),
            companyColumn(),
            text("source_type"), // "party_payment", "expense", none for a manual entry
            text("source_id"),
            text("type"),    // "in" or "out"
            text("account"), // "cash" or "bank"
            number("amount"),
            text("source"),
            text("note"),
            text("payment_mode"),
            text("payment_status"),
            text("category"),
            createdAtColumn(),
        },
        {{"company_id", "created_at"}, {"company_id", "source_type", "source_id"}});

    // Older ledgers that only the workspace reset still empties.
    TableDef payments = table("payments",
        {idColumn(), companyColumn(), number("amount"), text("note"), createdAtColumn()},
        {{"company_id", "created_at"}});
    TableDef fundsLedger = table("funds_ledger",
        {idColumn(), companyColumn(), number("amount"), text("note"), createdAtColumn()},
        {{"company_id", "created_at"}});

    return {openings, entries, payments, fundsLedger};
}

} // namespace sorvik::backend::schema
