#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> paymentTables()
{
    // The payment form writes its mode and its status each to three columns
    // and readers take the first that holds a value; all six exist, so every
    // write keeps every copy. receipt_no is the older receipt column, only
    // read as the fallback of receipt_number. A payment keeps its party: a
    // party's history stays whole, so deleting a party with payments is
    // refused like deleting one with bills.
    TableDef partyPayments = table("party_payments",
        {
            idColumn(),
            companyColumn(),
            keeps("party_id", "parties"),
            number("amount"),
            text("payment_type"),   // "Payment In" or "Payment Out"
            text("balance_effect"), // "credit" lowers the balance, "debit" raises it
            timestamp("payment_date"),
            text("note"),
            text("payment_mode"),
            text("payment_method"),
            text("mode"),
            text("payment_status"),
            text("transfer_status"),
            text("status"),
            text("receipt_number"),
            text("receipt_no"),
            createdAtColumn(),
        },
        {{"company_id", "payment_date"}, {"company_id", "created_at"}, {"party_id", "payment_date"}});

    // The expense form writes payment_mode, and only when that is refused
    // falls back to payment_method: the fallback column stays absent.
    TableDef expenses = table("expenses",
        {
            idColumn(),
            companyColumn(),
            text("user_id"),
            text("category"),
            number("amount"),
            timestamp("expense_date"),
            text("note"),
            text("payment_mode"),
            createdAtColumn(),
        },
        {{"company_id", "expense_date"}, {"company_id", "created_at"}});

    return {partyPayments, expenses};
}

} // namespace sorvik::backend::schema
