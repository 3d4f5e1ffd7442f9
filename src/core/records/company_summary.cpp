/*
 * Reads a row of the company list into a summary and names the columns to select for it; the
 * shared role is not read here and stays unset.
 */
#include "core/records/company_summary.h"

#include "backend/schema/company_columns.h"

#include <QStringList>

namespace sorvik::records {

namespace {

std::optional<QString> summaryText(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Seventeen significant digits keep a numeric id whole: 1234567 stays "1234567", where the default
// six would give "1.23457e+06". Any other kind of value gives "".
QString idOf(const QJsonValue &id)
{
    if (id.isString())
        return id.toString();
    if (id.isDouble())
        return QString::number(id.toDouble(), 'g', 17);
    return QString();
}

} // namespace

CompanySummary CompanySummary::fromRow(const QJsonObject &row)
{
    using backend::columns::Companies;
    CompanySummary company;
    company.id = idOf(row.value(Companies::id));
    company.companyName = summaryText(row, Companies::companyName);
    company.name = summaryText(row, Companies::name);
    company.businessCategory = summaryText(row, Companies::businessCategory);
    return company;
}

QString CompanySummary::selectedColumns()
{
    using backend::columns::Companies;
    // Keep this in step with fromRow: a column read there but not selected here would read as
    // none.
    return QStringList { Companies::id, Companies::companyName, Companies::name, Companies::businessCategory }
        .join(QStringLiteral(", "));
}

} // namespace sorvik::records
