#include "core/records/party.h"

#include "core/records/record_fields.h"

namespace sorvik::records {

Party Party::fromRecord(const QJsonObject &row)
{
    Party party;
    party.id = textField(row, QStringLiteral("id"));
    party.companyId = textField(row, QStringLiteral("company_id"));
    party.partyName = textField(row, QStringLiteral("party_name"));
    party.partyType = textField(row, QStringLiteral("party_type"));
    party.phoneNumber = optionalTextField(row, QStringLiteral("phone_number"));
    party.address = optionalTextField(row, QStringLiteral("address"));
    party.gstin = optionalTextField(row, QStringLiteral("gstin"));
    party.balance = moneyField(row, QStringLiteral("balance"));
    return party;
}

QJsonObject Party::toRecord() const
{
    QJsonObject row{
        {QStringLiteral("company_id"), companyId},
        {QStringLiteral("party_name"), partyName},
        {QStringLiteral("party_type"), partyType},
        {QStringLiteral("phone_number"), textOrNull(phoneNumber)},
        {QStringLiteral("address"), textOrNull(address)},
        {QStringLiteral("gstin"), textOrNull(gstin)},
        {QStringLiteral("balance"), balance.toStored()},
    };
    if (!id.isEmpty())
        row.insert(QStringLiteral("id"), id);
    return row;
}

} // namespace sorvik::records
