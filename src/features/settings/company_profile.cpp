/*
 * Maps a row of the companies table to a CompanyProfile and back to the values to save. Reading
 * goes through storedText, so a column of another JSON type still becomes text, and a missing or
 * null column falls back to a second column or a default. Saving writes paired columns with the
 * same value, so a later read gives the same result whichever of the two it uses.
 */
#include "features/settings/company_profile.h"

#include "backend/schema/company_columns.h"
#include "features/settings/settings_columns.h"

namespace sorvik::settings {

namespace {

using backend::columns::Companies;

// A number stored in a text column (a pincode) gives its decimal text.
std::optional<QString> textOf(const QJsonObject &row, const QString &column)
{
    return storedText(row.value(column));
}

// The first column, else the second; an empty first column counts as a value.
QString firstOf(const QJsonObject &row, const QString &first, const QString &second)
{
    // Only a missing or null first column leads to the second. With a null company_name and the
    // name "Acme" the result is "Acme"; with an empty company_name it is empty, so a value the
    // user has cleared does not come back from the older column.
    if (const auto value = textOf(row, first))
        return *value;
    return textOf(row, second).value_or(QString());
}

QString columnOf(const QJsonObject &row, const QString &column)
{
    return textOf(row, column).value_or(QString());
}

} // namespace

CompanyProfile CompanyProfile::fromRow(const QJsonObject &row)
{
    CompanyProfile p;
    p.companyName = firstOf(row, Companies::companyName, Companies::name);
    p.logo = columnOf(row, Companies::logo);
    p.address = firstOf(row, Companies::billingAddress, Companies::address);
    p.city = columnOf(row, Companies::city);
    p.state = columnOf(row, Companies::state);
    p.pincode = columnOf(row, Companies::pincode);
    // The default stands in for a missing or null country only; a stored empty text stays empty.
    p.country = textOf(row, Companies::country).value_or(QStringLiteral("India"));
    p.phone = columnOf(row, Companies::phone);
    p.email = columnOf(row, Companies::email);
    p.website = columnOf(row, Companies::website);
    p.gstin = firstOf(row, Companies::gstin, Companies::gstNumber);
    p.drugLicenseNo = firstOf(row, Companies::drugLicenseNo, Companies::dlNo);
    p.description = firstOf(row, Companies::description, Companies::about);
    p.businessCategory = firstOf(row, Companies::businessCategory, Companies::category);
    p.pan = columnOf(row, Companies::pan);
    p.bankName = columnOf(row, Companies::bankName);
    p.accountNumber = columnOf(row, Companies::accountNumber);
    p.ifsc = columnOf(row, Companies::ifsc);
    p.branch = columnOf(row, Companies::branch);
    p.upi = columnOf(row, Companies::upi);
    return p;
}

// Every field is written, empty ones as empty text and not as null, so clearing a field in the
// form also clears its column. A new field with two columns needs both of them here, in step with
// firstOf in fromRow.
QJsonObject CompanyProfile::record(const QString &updatedAt) const
{
    return QJsonObject {
        { Companies::companyName, companyName },
        { Companies::name, companyName },
        { Companies::businessCategory, businessCategory },
        { Companies::category, businessCategory },
        { Companies::logo, logo },
        { Companies::billingAddress, address },
        { Companies::address, address },
        { Companies::city, city },
        { Companies::state, state },
        { Companies::pincode, pincode },
        { Companies::country, country },
        { Companies::phone, phone },
        { Companies::email, email },
        { Companies::website, website },
        { Companies::gstin, gstin },
        { Companies::gstNumber, gstin },
        { Companies::drugLicenseNo, drugLicenseNo },
        { Companies::dlNo, drugLicenseNo },
        { Companies::pan, pan },
        { Companies::bankName, bankName },
        { Companies::accountNumber, accountNumber },
        { Companies::ifsc, ifsc },
        { Companies::branch, branch },
        { Companies::upi, upi },
        { Companies::description, description },
        { Companies::updatedAt, updatedAt },
    };
}

bool showsDrugLicence(const QString &businessCategory)
{
    // Matches the word anywhere in the category: "Retail Pharmacy" gives true, "Pharmaceuticals"
    // gives false.
    return businessCategory.toLower().contains(QLatin1String("pharmacy"));
}

} // namespace sorvik::settings
