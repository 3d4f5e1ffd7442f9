#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> partyTables()
{
    return {
        table("parties",
            {
                idColumn(),
                companyColumn(),
                text("user_id"),
                text("party_name"),
                text("party_type"), // "Customer" or "Supplier"
                text("phone_number"),
                text("address"),
                text("gstin"),
                text("dl_number"),
                number("balance").defaultsTo(0.0), // above zero the party owes the business
                createdAtColumn(),
            },
            {{"company_id", "party_name"}}),
    };
}

} // namespace sorvik::backend::schema
