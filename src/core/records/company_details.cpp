/*
 * Reads a company's row into the details its printed documents show, and picks between pairs of
 * columns that hold the same kind of detail. The name is settled once while reading; address and
 * licence number keep both columns and are chosen on each call. In each pair a first column
 * holding only spaces counts as empty, so the second gets its turn.
 */
#include "core/records/company_details.h"

#include "backend/schema/company_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

namespace {

bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// The chosen text comes back untrimmed, because spaces matter only to the test; drugLicenceNo
// trims its result itself, while addressText returns it as stored.
QString firstWithText(const std::optional<QString> &first, const std::optional<QString> &second)
{
    return hasText(first) ? *first : second.value_or(QString());
}

} // namespace

CompanyDetails CompanyDetails::fromRecord(const std::optional<QJsonObject> &row)
{
    using backend::columns::Companies;
    CompanyDetails company;
    if (!row)
        return company;
    const auto text = [&row](const QString &column) { return optionalTextField(*row, column); };
    // The name the company was made and renamed with; older rows hold only
    // the second column.
    company.name = text(Companies::companyName);
    // A company name of two spaces with "Asha Stores" in the second column gives "Asha Stores".
    // With text in neither, the name is whatever the second column holds, possibly unset.
    if (!hasText(company.name))
        company.name = text(Companies::name);
    company.billingAddress = text(Companies::billingAddress);
    company.address = text(Companies::address);
    company.city = text(Companies::city);
    company.state = text(Companies::state);
    company.pincode = text(Companies::pincode);
    company.phone = text(Companies::phone);
    company.email = text(Companies::email);
    company.gstin = text(Companies::gstin);
    company.drugLicenseNo = text(Companies::drugLicenseNo);
    company.dlNo = text(Companies::dlNo);
    company.logo = text(Companies::logo);
    company.upi = text(Companies::upi);
    company.bankName = text(Companies::bankName);
    company.accountNumber = text(Companies::accountNumber);
    company.ifsc = text(Companies::ifsc);
    company.branch = text(Companies::branch);
    return company;
}

QString CompanyDetails::addressText() const
{
    return firstWithText(billingAddress, address);
}

QString CompanyDetails::drugLicenceNo() const
{
    return firstWithText(drugLicenseNo, dlNo).trimmed();
}

} // namespace sorvik::records
