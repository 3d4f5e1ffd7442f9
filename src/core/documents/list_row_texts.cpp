/*
 * Builds the texts of a return note's row from its record, putting "-" where the number or the
 * party's name is empty.
 */
#include "core/documents/list_row_texts.h"

#include "backend/schema/party_columns.h"
#include "core/records/record_fields.h"

namespace sorvik::documents {

QString noteNumberText(const backend::Record &note, const QString &numberColumn)
{
    const QString number = records::textOf(note.value(numberColumn));
    return number.isEmpty() ? QStringLiteral("-") : number;
}

QString notePartyAndDate(const backend::Record &note, const QString &dateColumn)
{
    const QString party
        = records::embeddedText(note, backend::columns::Parties::table, backend::columns::Parties::partyName);
    // A note with no party name reads "- · " and then its date; the date itself has no such
    // fallback.
    return (party.isEmpty() ? QStringLiteral("-") : party) + QStringLiteral(" · ")
        + records::datePart(note.value(dateColumn));
}

} // namespace sorvik::documents
