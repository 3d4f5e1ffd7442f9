/*
 * Turns the rows of a write into column names and bound values that run in parallel.
 * checkedRowColumns comes first and finds each sent column's place in the table; prepareRows and
 * storedValues then rely on those places without checking them again.
 */
#include "backend/embedded/prepared_rows.h"

#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/value_codec.h"

namespace sorvik::backend::embedded {

Record PreparedRow::row() const
{
    Record whole = sent;
    for (const auto &[name, value] : added)
        whole.insert(name, value);
    return whole;
}

QList<SqlValue> storedValues(
    const TableInfo &table, const Record &row, const RowColumns &columns, QStringList &names)
{
    QList<SqlValue> values;
    values.reserve(row.size());
    names.reserve(row.size());
    // Counts along with the iterator, so columns must come from this same row, in its order and
    // without a -1. Names are appended to the list, not replaced.
    qsizetype place = 0;
    for (auto it = row.begin(); it != row.end(); ++it, ++place) {
        const ColumnDef &column = table.def.columns.at(columns.at(place));
        names << column.name;
        values << toStoredValue(column, it.value());
    }
    return values;
}

PreparedRows prepareRows(const TableInfo &table, const Records &rows, const QList<RowColumns> &columnsOfRows)
{
    PreparedRows prepared;
    prepared.reserve(rows.size());
    const QString now = nowTimestamp();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Record &sent = rows.at(i);
        const RowColumns &columns = columnsOfRows.at(i);
        // A huge text is refused without a copy of it.
        requireWithinLimits(table, sent, columns);
        PreparedRow item;
        item.sent = sent;
        // Defaults come before the null check, which takes them into account along with what was
        // sent.
        item.added = defaultsFor(table, columns, now);
        requireNotNull(table, sent, columns, item.added);
        item.values = storedValues(table, sent, columns, item.names);
        // Copied before the added columns join names: with a and b sent and id added, payload is
        // a, b and names is a, b, id. The engine builds the upsert clause from payload.
        item.payload = item.names;
        for (const auto &[name, value] : std::as_const(item.added)) {
            item.names << name;
            item.values << toStoredValue(*table.column(name), value);
        }
        prepared << item;
    }
    return prepared;
}

QList<RowColumns> checkedRowColumns(const TableInfo &table, const QuerySpec &spec)
{
    QList<RowColumns> columnsOfRows;
    columnsOfRows.reserve(spec.rows.size());
    for (const Record &row : spec.rows) {
        columnsOfRows.append(rowColumns(table, row));
        // A -1 marks a name the table lacks, and its index is also the key's position in the row:
        // places 0, -1, 2 give index 1, so the second key is reported.
        if (const auto unknown = columnsOfRows.last().indexOf(-1); unknown >= 0)
            throw unknownWriteColumn(spec.table, (row.constBegin() + unknown).key());
    }
    return columnsOfRows;
}

} // namespace sorvik::backend::embedded
