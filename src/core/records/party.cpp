/*
 * Converts a party between its typed form and its stored row, with a strict read for general use
 * and a lenient one for pickers. The lenient read tries the strict one first and gives up only the
 * balance. Its result must not be written back, as toRecord would store the replacement 0.
 */
#include "core/records/party.h"

#include "backend/schema/party_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

using Parties = backend::columns::Parties;

Party Party::fromRecord(const QJsonObject &row)
{
    Party party;
    party.id = textField(row, Parties::id);
    party.companyId = textField(row, Parties::companyId);
    party.partyName = textField(row, Parties::partyName);
    party.partyType = textField(row, Parties::partyType);
    party.phoneNumber = optionalTextField(row, Parties::phoneNumber);
    party.address = optionalTextField(row, Parties::address);
    party.gstin = optionalTextField(row, Parties::gstin);
    party.balance = moneyField(row, Parties::balance);
    return party;
}

// The row is taken by value, so removing the balance leaves the caller's row as it was.
Party Party::offeredFrom(QJsonObject row)
{
    try {
        return fromRecord(row);
    } catch (const RecordValueError &) {
        // A missing balance counts 0, so the second read gets past it. A RecordValueError from
        // that read goes to the caller.
        row.remove(Parties::balance);
        return fromRecord(row);
    }
}

QJsonObject Party::toRecord() const
{
    QJsonObject row {
        { Parties::companyId, companyId },
        { Parties::partyName, partyName },
        { Parties::partyType, partyType },
        { Parties::phoneNumber, textOrNull(phoneNumber) },
        { Parties::address, textOrNull(address) },
        { Parties::gstin, textOrNull(gstin) },
        { Parties::balance, balance.toStored() },
    };
    if (!id.isEmpty())
        row.insert(Parties::id, id);
    return row;
}

} // namespace sorvik::records
