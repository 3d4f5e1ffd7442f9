/*
 * Reads the contact details a document prints for a party, and names the columns to select for
 * them.
 */
#include "core/records/party_contact.h"

#include "backend/schema/party_columns.h"
#include "backend/select_list.h"
#include "core/records/record_fields.h"

namespace sorvik::records {

using backend::columns::Parties;

PartyContact PartyContact::fromRecord(const std::optional<QJsonObject> &row)
{
    PartyContact party;
    if (!row)
        return party;
    // Trimming here means a detail of only spaces becomes "", the same as an unset one, so a
    // caller need test only for empty.
    const auto text = [&row](const QString &column) { return textField(*row, column).trimmed(); };
    party.address = text(Parties::address);
    party.phone = text(Parties::phoneNumber);
    party.gstin = text(Parties::gstin);
    party.dlNo = text(Parties::dlNumber);
    return party;
}

QString PartyContact::selectedColumns()
{
    // Must name each column fromRecord reads, or that detail would print as unset.
    return backend::selectList({ Parties::address, Parties::phoneNumber, Parties::gstin, Parties::dlNumber });
}

} // namespace sorvik::records
