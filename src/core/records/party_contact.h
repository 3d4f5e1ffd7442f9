#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik::records {

// A party's contact details as a document addressed to it prints them:
// the columns of its `parties` row, each trimmed, "" when unset.
struct PartyContact
{
    QString address;
    QString gstin;
    QString phone;
    QString dlNo;

    // No row reads as every detail "".
    static PartyContact fromRecord(const std::optional<QJsonObject> &row);
    // The columns fromRecord reads, as a select list.
    static QString selectedColumns();
};

} // namespace sorvik::records
