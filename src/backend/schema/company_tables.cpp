#include "backend/schema/company_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

QList<TableDef> companyTables()
{
    using Companies = columns::Companies;
    using Users = columns::CompanyUsers;
    // The profile writes both columns of each pair (company_name and name,
    // business_category and category, billing_address and address, gstin
    // and gst_number, drug_license_no and dl_no) with the same text; readers
    // take the first and fall back on the second. `about` is the older
    // description, only read as its fallback.
    TableDef companies = table(Companies::table,
        {
            idColumn(),
            text(Companies::userId), // the owner's account
            text(Companies::companyName),
            text(Companies::name),
            text(Companies::businessCategory),
            text(Companies::category),
            text(Companies::description),
            text(Companies::about),
            text(Companies::logo),
            text(Companies::billingAddress),
            text(Companies::address),
            text(Companies::city),
            text(Companies::state),
            text(Companies::pincode),
            text(Companies::country),
            text(Companies::phone),
            text(Companies::email),
            text(Companies::website),
            text(Companies::gstin),
            text(Companies::gstNumber),
            text(Companies::drugLicenseNo),
            text(Companies::dlNo),
            text(Companies::pan),
            text(Companies::bankName),
            text(Companies::accountNumber),
            text(Companies::ifsc),
            text(Companies::branch),
            text(Companies::upi),
            timestamp(Companies::updatedAt),
            createdAtColumn(),
        },
        { { Companies::userId, Companies::createdAt } });

    TableDef companyUsers = table(Users::table,
        {
            idColumn(),
            companyColumn(),
            text(Users::userId),
            text(Users::name),
            text(Users::userEmail),
            text(Users::pin), // salted hash, never the digits
            text(Users::role),
            json(Users::permissions).defaultsTo(QJsonObject()),
            text(Users::phone),
            createdAtColumn(),
        },
        { { Users::userEmail }, { Users::companyId, Users::createdAt } });

    return { companies, companyUsers };
}

} // namespace sorvik::backend::schema
