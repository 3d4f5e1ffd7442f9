#pragma once

#include <QJsonObject>
#include <QString>

namespace sorvik::settings {

// The company's profile as the Company tab holds it: every value a text.
// Several values live in two columns of `companies` (company_name and name,
// business_category and category, billing_address and address, gstin and
// gst_number, drug_license_no and dl_no): read from the first, else the
// second; written to both.
struct CompanyProfile
{
    QString companyName;
    QString logo; // public address of the logo plus "?t=<ms>", or empty
    QString address;
    QString city;
    QString state;
    QString pincode;
    QString country = QStringLiteral("India");
    QString phone;
    QString email;
    QString website;
    QString gstin;
    QString drugLicenseNo;
    QString description;
    QString businessCategory;
    QString pan;
    QString bankName;
    QString accountNumber;
    QString ifsc;
    QString branch;
    QString upi;

    static CompanyProfile fromRow(const QJsonObject &row);

    // The 26 values Save All writes, updated_at last.
    QJsonObject record(const QString &updatedAt) const;
};

// True when the category names a pharmacy, in any letter case.
bool showsDrugLicence(const QString &businessCategory);

} // namespace sorvik::settings
