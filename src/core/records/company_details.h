#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik::records {

// A company as its printed documents show it: the columns of its
// `companies` row they print. A column is unset when the row lacks it or
// holds null; a number reads as its stored text.
struct CompanyDetails
{
    std::optional<QString> name, billingAddress, address, city, state, pincode, phone, email, gstin,
        drugLicenseNo, dlNo, logo, upi, bankName, accountNumber, ifsc, branch;

    // No row reads as every column unset.
    static CompanyDetails fromRecord(const std::optional<QJsonObject> &row);

    // billing_address, else address ("" when neither has text).
    QString addressText() const;
    // drug_license_no, else dl_no, trimmed.
    QString drugLicenceNo() const;
};

} // namespace sorvik::records
