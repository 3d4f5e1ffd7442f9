#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sorvik::records {

// A company as the company chooser lists it: what a card and a choice need
// of its `companies` row. A value the row does not hold as text is none.
struct CompanySummary
{
    QString id; // text, or a number's digits from older databases
    std::optional<QString> companyName;
    std::optional<QString> name; // the older name column
    std::optional<QString> businessCategory;
    // The account's role in a company shared with it through a staff row.
    std::optional<QString> sharedRole;

    static CompanySummary fromRow(const QJsonObject &row);
    // The columns fromRow reads, as a select list.
    static QString selectedColumns();
};

using CompanySummaries = QList<CompanySummary>;

} // namespace sorvik::records
