#pragma once

#include <QString>

// The column names of `parties`, written once beside its declaration
// (party_tables.cpp): records, writes and filters use them.
namespace sorvik::backend::columns {

struct Parties
{
    static inline const QString table = QStringLiteral("parties");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString userId = QStringLiteral("user_id");
    static inline const QString partyName = QStringLiteral("party_name");
    static inline const QString partyType = QStringLiteral("party_type");
    static inline const QString phoneNumber = QStringLiteral("phone_number");
    static inline const QString address = QStringLiteral("address");
    static inline const QString gstin = QStringLiteral("gstin");
    static inline const QString dlNumber = QStringLiteral("dl_number");
    // Above zero the party owes the business.
    static inline const QString balance = QStringLiteral("balance");
    static inline const QString createdAt = QStringLiteral("created_at");
};

} // namespace sorvik::backend::columns
