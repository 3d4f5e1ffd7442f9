#include "features/settings/company_profile.h"

#include "features/settings/settings_columns.h"

namespace sorvik::settings {

namespace {

// A number stored in a text column (a pincode) gives its decimal text.
std::optional<QString> textOf(const QJsonObject &row, const char *column)
{
    return storedText(row.value(QLatin1String(column)));
}

// The first column, else the second; an empty first column counts as a value.
QString firstOf(const QJsonObject &row, const char *first, const char *second)
{
    if (const auto value = textOf(row, first))
        return *value;
    return textOf(row, second).value_or(QString());
}

QString columnOf(const QJsonObject &row, const char *column)
{
    return textOf(row, column).value_or(QString());
}

} // namespace

CompanyProfile CompanyProfile::fromRow(const QJsonObject &row)
{
    CompanyProfile p;
    p.companyName = firstOf(row, "company_name", "name");
    p.logo = columnOf(row, "logo");
    p.address = firstOf(row, "billing_address", "address");
    p.city = columnOf(row, "city");
    p.state = columnOf(row, "state");
    p.pincode = columnOf(row, "pincode");
    p.country = textOf(row, "country").value_or(QStringLiteral("India"));
    p.phone = columnOf(row, "phone");
    p.email = columnOf(row, "email");
    p.website = columnOf(row, "website");
    p.gstin = firstOf(row, "gstin", "gst_number");
    p.drugLicenseNo = firstOf(row, "drug_license_no", "dl_no");
    p.description = firstOf(row, "description", "about");
    p.businessCategory = firstOf(row, "business_category", "category");
    p.pan = columnOf(row, "pan");
    p.bankName = columnOf(row, "bank_name");
    p.accountNumber = columnOf(row, "account_number");
    p.ifsc = columnOf(row, "ifsc");
    p.branch = columnOf(row, "branch");
    p.upi = columnOf(row, "upi");
    return p;
}

QJsonObject CompanyProfile::record(const QString &updatedAt) const
{
    return QJsonObject {
        { QStringLiteral("company_name"), companyName },
        { QStringLiteral("name"), companyName },
        { QStringLiteral("business_category"), businessCategory },
        { QStringLiteral("category"), businessCategory },
        { QStringLiteral("logo"), logo },
        { QStringLiteral("billing_address"), address },
        { QStringLiteral("address"), address },
        { QStringLiteral("city"), city },
        { QStringLiteral("state"), state },
        { QStringLiteral("pincode"), pincode },
        { QStringLiteral("country"), country },
        { QStringLiteral("phone"), phone },
        { QStringLiteral("email"), email },
        { QStringLiteral("website"), website },
        { QStringLiteral("gstin"), gstin },
        { QStringLiteral("gst_number"), gstin },
        { QStringLiteral("drug_license_no"), drugLicenseNo },
        { QStringLiteral("dl_no"), drugLicenseNo },
        { QStringLiteral("pan"), pan },
        { QStringLiteral("bank_name"), bankName },
        { QStringLiteral("account_number"), accountNumber },
        { QStringLiteral("ifsc"), ifsc },
        { QStringLiteral("branch"), branch },
        { QStringLiteral("upi"), upi },
        { QStringLiteral("description"), description },
        { QStringLiteral("updated_at"), updatedAt },
    };
}

bool showsDrugLicence(const QString &businessCategory)
{
    return businessCategory.toLower().contains(QLatin1String("pharmacy"));
}

} // namespace sorvik::settings
