#pragma once

#include <QString>

// The column names of the company tables, written once beside their
// declaration (company_tables.cpp).
namespace sorvik::backend::columns {

// Every table has a row id made by the server and the time the row was made.
struct AnyRows
{
    static inline const QString id = QStringLiteral("id");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// Every table of a company's books keys its rows by the company.
struct CompanyRows
{
    static inline const QString companyId = QStringLiteral("company_id");
};

// `companies`: one workspace. The profile writes each pair (companyName and
// name, businessCategory and category, billingAddress and address, gstin and
// gstNumber, drugLicenseNo and dlNo) with the same text.
struct Companies
{
    static inline const QString table = QStringLiteral("companies");
    static inline const QString id = QStringLiteral("id");
    static inline const QString userId = QStringLiteral("user_id"); // the owner's account
    static inline const QString companyName = QStringLiteral("company_name");
    static inline const QString name = QStringLiteral("name");
    static inline const QString businessCategory = QStringLiteral("business_category");
    static inline const QString category = QStringLiteral("category");
    static inline const QString description = QStringLiteral("description");
    static inline const QString about = QStringLiteral("about");
    static inline const QString logo = QStringLiteral("logo");
    static inline const QString billingAddress = QStringLiteral("billing_address");
    static inline const QString address = QStringLiteral("address");
    static inline const QString city = QStringLiteral("city");
    static inline const QString state = QStringLiteral("state");
    static inline const QString pincode = QStringLiteral("pincode");
    static inline const QString country = QStringLiteral("country");
    static inline const QString phone = QStringLiteral("phone");
    static inline const QString email = QStringLiteral("email");
    static inline const QString website = QStringLiteral("website");
    static inline const QString gstin = QStringLiteral("gstin");
    static inline const QString gstNumber = QStringLiteral("gst_number");
    static inline const QString drugLicenseNo = QStringLiteral("drug_license_no");
    static inline const QString dlNo = QStringLiteral("dl_no");
    static inline const QString pan = QStringLiteral("pan");
    static inline const QString bankName = QStringLiteral("bank_name");
    static inline const QString accountNumber = QStringLiteral("account_number");
    static inline const QString ifsc = QStringLiteral("ifsc");
    static inline const QString branch = QStringLiteral("branch");
    static inline const QString upi = QStringLiteral("upi");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// `company_users`: a staff member of a company. `pin` holds a salted hash,
// never the digits.
struct CompanyUsers
{
    static inline const QString table = QStringLiteral("company_users");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString userId = QStringLiteral("user_id");
    static inline const QString name = QStringLiteral("name");
    static inline const QString userEmail = QStringLiteral("user_email");
    static inline const QString pin = QStringLiteral("pin");
    static inline const QString role = QStringLiteral("role");
    static inline const QString permissions = QStringLiteral("permissions");
    static inline const QString phone = QStringLiteral("phone");
    static inline const QString createdAt = QStringLiteral("created_at");
};

} // namespace sorvik::backend::columns
