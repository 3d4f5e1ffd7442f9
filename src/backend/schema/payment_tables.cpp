#include "backend/schema/expense_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> paymentTables()
{
    using Payments = columns::PartyPayments;
    using Expenses = columns::Expenses;
    // The payment form writes its mode and its status each to three columns
    // and readers take the first that holds a value; all six exist, so every
    // write keeps every copy. receipt_no is the older receipt column, only
    // read as the fallback of receipt_number. A payment keeps its party: a
    // party's history stays whole, so deleting a party with payments is
    // refused like deleting one with bills.
    TableDef partyPayments = table(Payments::table,
        {
            idColumn(),
            companyColumn(),
            keeps(Payments::partyId, columns::Parties::table),
            number(Payments::amount),
            text(Payments::paymentType), // "Payment In" or "Payment Out"
            text(Payments::balanceEffect), // "credit" lowers the balance, "debit" raises it
            timestamp(Payments::paymentDate),
            text(Payments::note),
            text(Payments::paymentMode),
            text(Payments::paymentMethod),
            text(Payments::mode),
            text(Payments::paymentStatus),
            text(Payments::transferStatus),
            text(Payments::status),
            text(Payments::receiptNumber),
            text(Payments::receiptNo),
            createdAtColumn(),
        },
        { { Payments::companyId, Payments::paymentDate }, { Payments::companyId, Payments::createdAt },
            { Payments::partyId, Payments::paymentDate } });

    // The expense form writes payment_mode, and only when that is refused
    // falls back to payment_method: the fallback column stays absent.
    TableDef expenses = table(Expenses::table,
        {
            idColumn(),
            companyColumn(),
            text(Expenses::userId),
            text(Expenses::category),
            number(Expenses::amount),
            timestamp(Expenses::expenseDate),
            text(Expenses::note),
            text(Expenses::paymentMode),
            createdAtColumn(),
        },
        { { Expenses::companyId, Expenses::expenseDate }, { Expenses::companyId, Expenses::createdAt } });

    return { partyPayments, expenses };
}

} // namespace sorvik::backend::schema
