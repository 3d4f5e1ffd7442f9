/*
 * Sorts, searches and splits party rows already in memory, with no state of its own. Each function
 * returns a new list and leaves the caller's rows unchanged, so the steps can be chained. Sorting
 * and searching read fields through columnText(), which makes numbers and missing values
 * comparable as text.
 */
#include "features/parties/party_list_filter.h"

#include "backend/schema/party_columns.h"
#include "core/number_format.h"

#include <algorithm>
#include <vector>

namespace sorvik::parties {

using Parties = backend::columns::Parties;

QString columnText(const backend::Record &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return fmt::asStored(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null and missing values end here, as do arrays and objects.
    default:
        return {};
    }
}

backend::Records sortedByName(backend::Records rows)
{
    // Each name lowered once, not once per comparison.
    const QString name = Parties::partyName;
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.emplace_back(columnText(rows.at(i), name).toLower(), i);
    // "Asha" and "asha" have equal keys and keep their incoming order, as the sort is stable.
    // Comparing codes puts "zoe" before "émile".
    std::stable_sort(keys.begin(), keys.end(),
        [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseSensitive) < 0; });
    backend::Records sorted;
    sorted.reserve(rows.size());
    for (const auto &key : keys)
        sorted.append(std::move(rows[key.second]));
    return sorted;
}

backend::Records searchParties(const backend::Records &rows, const QString &query)
{
    if (query.isEmpty())
        return rows;
    const QString needle = query.toLower();
    backend::Records shown;
    for (const backend::Record &row : rows) {
        // The type is searched too: "cust" finds each row of type "Customer".
        for (const QString &column : { Parties::partyName, Parties::phoneNumber, Parties::partyType }) {
            if (columnText(row, column).toLower().contains(needle)) {
                shown.append(row);
                // Stops at the first match, so a row matching in two columns is listed once.
                break;
            }
        }
    }
    return shown;
}

backend::Records partiesOfType(const backend::Records &rows, const QString &partyType)
{
    backend::Records matching;
    for (const backend::Record &row : rows) {
        // Read directly, not through columnText(), so a missing type doesn't match an empty
        // partyType.
        const QJsonValue type = row.value(Parties::partyType);
        if (type.isString() && type.toString() == partyType)
            matching.append(row);
    }
    return matching;
}

QString emptyTabText(const QString &partyType, const QString &searchText)
{
    return searchText.isEmpty() ? QStringLiteral("No %1 added yet.").arg(partyType)
                                : QStringLiteral("No %1 match your search.").arg(partyType);
}

} // namespace sorvik::parties
