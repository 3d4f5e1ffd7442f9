/*
 * Declares the one table of customers and suppliers alike, which purchase bills and payments point
 * to by party id.
 */
#include "backend/schema/party_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> partyTables()
{
    using Parties = columns::Parties;
    // Company and name form a plain index, not a unique key as bill numbers have, so namesakes are
    // allowed here. An omitted balance starts at 0.0, since in SQL null plus an amount stays null.
    return {
        table(Parties::table,
            {
                idColumn(),
                companyColumn(),
                text(Parties::userId),
                text(Parties::partyName),
                text(Parties::partyType), // "Customer" or "Supplier"
                text(Parties::phoneNumber),
                text(Parties::address),
                text(Parties::gstin),
                text(Parties::dlNumber),
                number(Parties::balance).defaultsTo(0.0), // above zero the party owes the business
                createdAtColumn(),
            },
            { { Parties::companyId, Parties::partyName } }),
    };
}

} // namespace sorvik::backend::schema
