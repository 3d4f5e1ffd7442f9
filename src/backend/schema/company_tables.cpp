#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> companyTables()
{
    // The profile writes both columns of each pair (company_name and name,
    // business_category and category, billing_address and address, gstin
    // and gst_number, drug_license_no and dl_no) with the same text; readers
    // take the first and fall back on the second. `about` is the older
    // description, only read as its fallback.
    TableDef companies = table("companies",
        {
            idColumn(),
            text("user_id"), // the owner's account
            text("company_name"),
            text("name"),
            text("business_category"),
            text("category"),
            text("description"),
            text("about"),
            text("logo"),
            text("billing_address"),
            text("address"),
            text("city"),
            text("state"),
            text("pincode"),
            text("country"),
            text("phone"),
            text("email"),
            text("website"),
            text("gstin"),
            text("gst_number"),
            text("drug_license_no"),
            text("dl_no"),
            text("pan"),
            text("bank_name"),
            text("account_number"),
            text("ifsc"),
            text("branch"),
            text("upi"),
            timestamp("updated_at"),
            createdAtColumn(),
        },
        {{"user_id", "created_at"}});

    TableDef companyUsers = table("company_users",
        {
            idColumn(),
            companyColumn(),
            text("user_id"),
            text("name"),
            text("user_email"),
            text("pin"), // salted hash, never the digits
            text("role"),
            json("permissions").defaultsTo(QJsonObject()),
            text("phone"),
            createdAtColumn(),
        },
        {{"user_email"}, {"company_id", "created_at"}});

    return {companies, companyUsers};
}

} // namespace sorvik::backend::schema
