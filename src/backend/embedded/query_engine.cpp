#include "backend/embedded/query_engine.h"

#include "backend/embedded/aggregate_select.h"
#include "backend/embedded/filter_sql.h"
#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/row_reader.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"
#include "backend/embedded/write_rules.h"
#include "backend/query_guard.h"

#include <QHash>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace sorvik::backend::embedded {

namespace {

// Values one statement may bind (SQLite's limit since 3.32).
constexpr qsizetype kMaxBoundValues = 32766;

// Insert texts kept: those of a few rows, which saves send again and again;
// an import's long texts are made when used.
constexpr qsizetype kMaxKeptInsertTexts = 256;
constexpr qsizetype kMostRowsOfAKeptText = 16;

QStringList uniqueColumnsFromMessage(const QString &message)
{
    // "UNIQUE constraint failed: t.a, t.b"
    QStringList columns;
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    for (const QString &part : message.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        columns << part.trimmed().section(QLatin1Char('.'), -1);
    return columns;
}

// "UNIQUE constraint failed: index 'name'": an index over an expression.
QString uniqueIndexFromMessage(const QString &message)
{
    static const QRegularExpression named(QStringLiteral("index '([^']+)'"));
    return named.match(message).captured(1);
}

} // namespace

struct QueryEngine::Call
{
    SqliteDatabase &db;
    const SchemaRegistry &registry;
    const TableInfo &table;
    const QuerySpec &spec;
    bool events;
    std::optional<ResolvedSelect> select; // the select list, or the returning list after a write
    std::optional<AggregateSelect> aggregate; // a select of aggregates instead
    // SQLite copies the rows of a many-row VALUES into a temporary table
    // first when the table has triggers, and writes that table to a
    // temporary file: there one kept one-row statement runs for each row.
    bool rowByRow = false;
    QList<RowColumns> columnsOfRows; // for each row sent, its columns (rowColumns)
    RecordShapes &shapes;
    QHash<QString, QString> &insertTexts;
    EngineResult result;

    // Rows written, in write order, read back with the returning list.
    Records readBack(const QList<qint64> &rowids)
    {
        Reader reader(db, table, *select, shapes);
        QHash<qint64, Record> byRowid;
        QList<SqlValue> keys;
        keys.reserve(rowids.size());
        for (qint64 rowid : rowids)
            keys << SqlValue(rowid);
        Where where;
        if (keys.size() == 1) {
            where.sql = QStringLiteral(" WHERE t0.rowid = ?");
            where.values = keys;
        } else {
            where.sql = QStringLiteral(" WHERE t0.rowid IN ") + boundListSql();
            where.values << boundList(keys);
        }
        for (SelectedRow &row : reader.read(where, QString(), std::nullopt))
            byRowid.insert(row.rowid, std::move(row.record));
        Records records;
        for (qint64 rowid : rowids) {
            if (byRowid.contains(rowid))
                records << byRowid.value(rowid);
        }
        return records;
    }

    // Whether the write reads its rows back (for the caller or realtime):
    // without, it returns nothing at all.
    bool readsBack() const { return select.has_value() || events; }

    QString returningClause() const
    {
        return events ? QStringLiteral(" RETURNING rowid, ") + allColumns(table)
                      : QStringLiteral(" RETURNING rowid");
    }

    BackendError diagnose(const SqliteFailure &failure, const Record &values)
    {
        const int code = failure.extendedCode();
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
            const QString index = uniqueIndexFromMessage(failure.message());
            if (!index.isEmpty())
                return uniqueIndexViolation(index);
            const QStringList columns = uniqueColumnsFromMessage(failure.message());
            QStringList shown;
            for (const QString &column : columns) {
                if (values.contains(column))
                    shown << valueText(values.value(column));
            }
            if (shown.size() != columns.size())
                shown.clear();
            return uniqueViolation(
                table.def.name, columns, shown, columns == QStringList { table.def.primaryKey });
        }
        if (code == SQLITE_CONSTRAINT_NOTNULL) {
            const QString column = failure.message().section(QLatin1Char('.'), -1);
            return notNullViolation(table.def.name, column);
        }
        if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
            for (auto it = values.begin(); it != values.end(); ++it) {
                const ColumnDef *column = table.column(it.key());
                if (!column || !column->references || it.value().isNull())
                    continue;
                const TableInfo &parent = *registry.table(column->references->table);
                bool present = false;
                db.run(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                           .arg(q(parent.def.name), q(column->references->column)),
                    { toStoredValue(*parent.column(column->references->column), it.value()) },
                    [&](const SqlRow &) { present = true; });
                if (!present)
                    return referenceMissing(
                        table.def.name, column->name, valueText(it.value()), parent.def.name);
            }
            return BackendError(
                QStringLiteral("update or delete on table \"%1\" violates foreign key constraint")
                    .arg(table.def.name),
                QStringLiteral("23503"), failure.message());
        }
        return storageFailure(failure);
    }

    // firstPer(): one look-up per key, each stopping at its first row.
    Where firstPerWhere() const
    {
        // Ordered by what picks among a key's rows: not the key itself, nor
        // an aggregate's own names. No order left: any row of the key.
        QuerySpec byColumns = spec;
        byColumns.orders.removeIf(
            [this](const Order &o) { return o.column == spec.firstPer || !table.hasColumn(o.column); });
        const QString order = buildOrder(table, byColumns, QStringLiteral("t1."));
        // The filters every key shares are made once; each key adds its own.
        const FirstPerKey split = splitFirstPer(spec);
        if (split.keys.isEmpty())
            return Where { QStringLiteral(" WHERE 0"), {} };
        const QString prefix = QStringLiteral("t1.");
        const Where shared = buildWhere(registry, table, split.others, prefix);
        const QString head
            = QStringLiteral("(SELECT t1.rowid FROM ") + q(table.def.name) + QStringLiteral(" t1");
        const QString tail = order + QStringLiteral(" LIMIT 1)");
        const ColumnDef &key = *table.column(split.column);
        if (key.kind != ColumnKind::Timestamp) {
            // One text for any number of keys, bound as one list: the first
            // row of each key in turn.
            QList<SqlValue> keys;
            keys.reserve(split.keys.size());
            for (const QJsonValue &value : split.keys)
                keys << toStoredValue(key, value);
            Where where = shared;
            where.sql = QStringLiteral(" WHERE t0.rowid IN (SELECT ") + head + shared.sql
                + (shared.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + prefix
                + q(key.name) + QStringLiteral(" = k.value") + tail + QStringLiteral(" FROM json_each(?) k)");
            where.values << boundList(keys);
            return where;
        }
        // A time is matched in both its stored forms: a look-up of its own
        // for each key.
        Where where;
        QStringList picks;
        for (const QJsonValue &value : split.keys) {
            Where one = shared;
            appendToWhere(one, registry, table, { split.keyIs(value) }, prefix);
            picks << head + one.sql + tail;
            where.values += one.values;
        }
        where.sql
            = QStringLiteral(" WHERE t0.rowid IN (") + picks.join(QStringLiteral(", ")) + QLatin1Char(')');
        return where;
    }

    void runSelect()
    {
        const Where where = spec.firstPer.isEmpty()
            ? buildWhere(registry, table, spec.filters, QStringLiteral("t0."))
            : firstPerWhere();
        if (spec.countOnly) {
            result.rows = readCount(db, table, where);
            return;
        }
        if (aggregate) {
            result.rows = readAggregates(db, table, *aggregate, where, spec);
            return;
        }
        const QString order = buildOrder(table, spec, QStringLiteral("t0."));
        Reader reader(db, table, *select, shapes);
        for (SelectedRow &row : reader.read(where, order, spec.limit, spec.offset))
            result.rows << std::move(row.record);
    }

    void runInsert(bool upsert)
    {
        QStringList conflict;
        if (upsert) {
            for (const QString &name : spec.onConflict.split(QLatin1Char(','), Qt::SkipEmptyParts))
                conflict << name.trimmed();
        }
        // Converted up front, so that a bad value refuses the call before
        // any SQL runs.
        const PreparedRows prepared = prepareRows(table, spec.rows, columnsOfRows);

        QList<qint64> rowids;
        // The statement of the last rows sent, kept for the next rows of the
        // same columns: one text for a document's lines sent one by one.
        struct Statement
        {
            const PreparedRow *shape = nullptr;
            qsizetype rows = 0;
            QString sql;
        } last;
        qsizetype next = 0;
        while (next < prepared.size()) {
            // Rows sent with the same columns go as one statement where
            // nothing is read back from them and the table has no triggers,
            // up to SQLite's count of bound values.
            qsizetype end = next + 1;
            const PreparedRow &first = prepared.at(next);
            if (!readsBack() && !rowByRow) {
                qsizetype bound = first.values.size();
                while (end < prepared.size() && prepared.at(end).names == first.names
                    && prepared.at(end).payload == first.payload
                    && bound + first.values.size() <= kMaxBoundValues) {
                    bound += first.values.size();
                    ++end;
                }
            }
            const bool sameShape = last.shape && last.rows == end - next && last.shape->names == first.names
                && last.shape->payload == first.payload;
            if (!sameShape) {
                last = { &first, end - next, insertSql(first.names, end - next) };
                if (upsert)
                    last.sql += upsertClause(conflict, first.payload);
                if (readsBack())
                    last.sql += returningClause();
            }
            const QString &sql = last.sql;
            QList<SqlValue> values;
            for (qsizetype i = next; i < end; ++i)
                values += prepared.at(i).values;
            std::optional<Record> old;
            if (upsert && events)
                old = existingRow(conflict, first.row());
            try {
                db.run(sql, values, [&](const SqlRow &row) {
                    rowids << row.integer(0);
                    if (events) {
                        ChangeEvent event { table.def.name, old ? ChangeKind::Update : ChangeKind::Insert,
                            readFullRow(table, row, 1), old.value_or(Record()) };
                        result.events << event;
                    }
                });
            } catch (const SqliteFailure &failure) {
                // A refused row takes the whole statement back, not the
                // transaction: one at a time the rows say which was refused.
                const bool refused = (failure.extendedCode() & 0xff) == SQLITE_CONSTRAINT;
                if (end - next == 1 || !refused || !db.inTransaction())
                    throw diagnose(failure, first.row());
                for (qsizetype i = next; i < end; ++i)
                    insertOne(prepared.at(i).names, prepared.at(i).values, prepared.at(i).row(), conflict,
                        prepared.at(i).payload, upsert);
                throw diagnose(failure, first.row());
            }
            next = end;
        }
        if (select)
            result.rows = readBack(rowids);
    }

    // An insert of `rows` rows of the named columns, made once for each
    // table, columns and count of rows.
    QString insertSql(const QStringList &names, qsizetype rows) const
    {
        if (rows > kMostRowsOfAKeptText)
            return insertText(names, rows);
        const QString shape = table.def.name + QLatin1Char(' ') + names.join(QLatin1Char(','))
            + QLatin1Char(' ') + QString::number(rows);
        if (const auto kept = insertTexts.constFind(shape); kept != insertTexts.cend())
            return *kept;
        if (insertTexts.size() >= kMaxKeptInsertTexts)
            insertTexts.clear();
        return *insertTexts.insert(shape, insertText(names, rows));
    }

    QString insertText(const QStringList &names, qsizetype rows) const
    {
        QStringList quoted;
        for (const QString &name : names)
            quoted << q(name);
        const QString marks = QLatin1Char('(') + placeholders(names.size()) + QLatin1Char(')');
        QStringList tuples;
        for (qsizetype i = 0; i < rows; ++i)
            tuples << marks;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(q(table.def.name), quoted.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
    }

    // One row written alone, where nothing is read back; a refusal is
    // diagnosed on that row.
    void insertOne(const QStringList &names, const QList<SqlValue> &values, const Record &row,
        const QStringList &conflict, const QStringList &payload, bool upsert)
    {
        QString sql = insertSql(names, 1);
        if (upsert)
            sql += upsertClause(conflict, payload);
        try {
            db.run(sql, values);
        } catch (const SqliteFailure &failure) {
            throw diagnose(failure, row);
        }
    }

    std::optional<Record> existingRow(const QStringList &conflict, const Record &row)
    {
        if (!events)
            return std::nullopt;
        QStringList terms;
        QList<SqlValue> values;
        for (const QString &name : conflict) {
            if (!row.contains(name) || row.value(name).isNull())
                return std::nullopt;
            terms << q(name) + QStringLiteral(" = ?");
            values << toStoredValue(*table.column(name), row.value(name));
        }
        std::optional<Record> found;
        db.run(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                   .arg(allColumns(table), q(table.def.name), terms.join(QStringLiteral(" AND "))),
            values, [&](const SqlRow &sqlRow) { found = readFullRow(table, sqlRow, 0); });
        return found;
    }

    void runUpdate()
    {
        const Record changes = spec.rows.value(0);
        const RowColumns columns = columnsOfRows.value(0);
        requireNotNull(table, changes, false);
        requireWithinLimits(table, changes, columns);
        QStringList names;
        const QList<SqlValue> values = storedValues(table, changes, columns, names);
        const Where where = buildWhere(registry, table, spec.filters, QString());

        QHash<qint64, Record> oldRows;
        if (events) {
            db.run(QStringLiteral("SELECT rowid, %1 FROM %2").arg(allColumns(table), q(table.def.name))
                    + where.sql,
                where.values,
                [&](const SqlRow &row) { oldRows.insert(row.integer(0), readFullRow(table, row, 1)); });
        }

        QList<qint64> rowids;
        if (names.isEmpty()) {
            db.run(QStringLiteral("SELECT rowid FROM %1").arg(q(table.def.name)) + where.sql, where.values,
                [&](const SqlRow &row) { rowids << row.integer(0); });
        } else {
            QStringList sets;
            for (const QString &name : names)
                sets << q(name) + QStringLiteral(" = ?");
            const QString sql
                = QStringLiteral("UPDATE %1 SET %2").arg(q(table.def.name), sets.join(QStringLiteral(", ")))
                + where.sql + (readsBack() ? returningClause() : QString());
            try {
                db.run(sql, values + where.values, [&](const SqlRow &row) {
                    const qint64 rowid = row.integer(0);
                    rowids << rowid;
                    if (events)
                        result.events << ChangeEvent { table.def.name, ChangeKind::Update,
                            readFullRow(table, row, 1), oldRows.value(rowid) };
                });
            } catch (const SqliteFailure &failure) {
                throw diagnose(failure, changes);
            }
        }
        if (select)
            result.rows = readBack(rowids);
    }

    void runDelete()
    {
        const Where where = buildWhere(registry, table, spec.filters, QString());
        if (select) {
            Reader reader(db, table, *select, shapes);
            for (SelectedRow &row :
                reader.read(buildWhere(registry, table, spec.filters, QStringLiteral("t0.")),
                    QStringLiteral(" ORDER BY t0.rowid"), std::nullopt))
                result.rows << std::move(row.record);
        }
        const QString sql = QStringLiteral("DELETE FROM %1").arg(q(table.def.name)) + where.sql
            + (events ? QStringLiteral(" RETURNING ") + allColumns(table) : QString());
        try {
            db.run(sql, where.values, [&](const SqlRow &row) {
                result.events << ChangeEvent { table.def.name, ChangeKind::Delete, Record(),
                    readFullRow(table, row, 0) };
            });
        } catch (const SqliteFailure &failure) {
            if (failure.extendedCode() != SQLITE_CONSTRAINT_FOREIGNKEY)
                throw diagnose(failure, Record());
            throw referencedOnDelete(failure);
        }
    }

    // Names the table still pointing at a row the delete would remove.
    BackendError referencedOnDelete(const SqliteFailure &failure)
    {
        const Where where = buildWhere(registry, table, spec.filters, QStringLiteral("t0."));
        for (const Reference &reference : registry.referencesTo(table.def.name)) {
            if (reference.key.onDelete != OnDelete::Restrict)
                continue;
            const QString key = reference.key.column;
            std::optional<QString> blocked;
            const QString sql = QStringLiteral("SELECT t0.%1 FROM %2 t0").arg(q(key), q(table.def.name))
                + where.sql + (where.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                + QStringLiteral("EXISTS (SELECT 1 FROM %1 c WHERE c.%2 = t0.%3) LIMIT 1")
                      .arg(q(reference.childTable), q(reference.childColumn), q(key));
            db.run(sql, where.values, [&](const SqlRow &row) { blocked = keyText(row.value(0)); });
            if (blocked)
                return stillReferenced(
                    table.def.name, key, *blocked, reference.childTable, reference.childColumn);
        }
        return BackendError(QStringLiteral("update or delete on table \"%1\" violates foreign key constraint")
                                .arg(table.def.name),
            QStringLiteral("23503"), failure.message());
    }
};

QueryEngine::QueryEngine(SqliteDatabase &db, const SchemaRegistry &registry)
    : m_db(db)
    , m_registry(registry)
{
}

bool QueryEngine::hasTriggers(const QString &table)
{
    const auto known = m_hasTriggers.constFind(table);
    if (known != m_hasTriggers.cend())
        return *known;
    bool found = false;
    m_db.run(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? LIMIT 1"),
        { SqlValue(table) }, [&found](const SqlRow &) { found = true; });
    m_hasTriggers.insert(table, found);
    return found;
}

EngineResult QueryEngine::run(const QuerySpec &spec, bool wantsEvents)
{
    m_writeFailedInTransaction = false;
    checkQuerySpec(spec);
    // Names first: nothing reaches SQL until every name is known.
    const TableInfo *table = m_registry.table(spec.table);
    if (!table)
        throw unknownTable(spec.table);
    const bool write = spec.operation != Operation::Select;
    QList<RowColumns> columnsOfRows = checkedRowColumns(*table, spec);
    std::optional<AggregateSelect> aggregate;
    std::optional<ResolvedSelect> select;
    if ((!write && !spec.countOnly) || (write && spec.returning)) {
        const ResolvedList &list = resolvedList(*table, spec.columns, !write);
        aggregate = list.aggregate;
        select = list.select;
    }
    checkFilterNames(m_registry, *table, spec.filters);
    for (const Order &order : spec.orders) {
        if (!table->hasColumn(order.column))
            throw unknownReadColumn(spec.table, order.column);
    }
    if (spec.operation == Operation::Upsert) {
        QStringList conflict;
        for (const QString &name : spec.onConflict.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            conflict << name.trimmed();
            if (!table->hasColumn(conflict.last()))
                throw unknownReadColumn(spec.table, conflict.last());
        }
        const QSet<QString> wanted(conflict.begin(), conflict.end());
        bool matches = false;
        for (const QStringList &key : table->uniqueSets())
            matches = matches || QSet<QString>(key.begin(), key.end()) == wanted;
        if (!matches)
            throw noMatchingConflictKey();
    }

    // Inside a transaction a call gets no savepoint of its own: a failed
    // write ends the whole transaction instead (the caller's executor
    // refuses the rest and its commit), as the server backend does.
    const bool nested = m_db.inTransaction();
    if (!nested)
        m_db.exec(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    try {
        Call call { m_db, m_registry, *table, spec, write && wantsEvents, select, aggregate,
            write && hasTriggers(spec.table), std::move(columnsOfRows), m_recordShapes, m_insertTexts, {} };
        switch (spec.operation) {
        case Operation::Select:
            call.runSelect();
            break;
        case Operation::Insert:
            call.runInsert(false);
            break;
        case Operation::Upsert:
            call.runInsert(true);
            break;
        case Operation::Update:
            call.runUpdate();
            break;
        case Operation::Delete:
            call.runDelete();
            break;
        }
        const qsizetype count = call.result.rows.size();
        if ((select || !write)
            && ((spec.shape == ResultShape::Single && count != 1)
                || (spec.shape == ResultShape::MaybeSingle && count > 1)))
            throw notSingleRow(count); // undoes the write as well
        if (!nested)
            m_db.exec(QStringLiteral("COMMIT"));
        return std::move(call.result);
    } catch (const SqliteFailure &failure) {
        m_writeFailedInTransaction = nested && write;
        undoCall(nested);
        throw storageFailure(failure);
    } catch (...) {
        m_writeFailedInTransaction = nested && write;
        undoCall(nested);
        throw;
    }
}

const QueryEngine::ResolvedList &QueryEngine::resolvedList(
    const TableInfo &table, const QString &text, bool forRead)
{
    // A read's list may hold aggregates; a write's returning list never does.
    const QString key
        = table.def.name + (forRead ? QStringLiteral("\nread\n") : QStringLiteral("\nwrite\n")) + text;
    if (const auto found = m_resolvedLists.constFind(key); found != m_resolvedLists.constEnd())
        return *found;
    ResolvedList list;
    if (forRead)
        list.aggregate = resolveAggregateSelect(table, text);
    if (!list.aggregate)
        list.select = resolveSelect(m_registry, table, text);
    // Lists are written in the code, so they are few; a bound keeps it so.
    if (m_resolvedLists.size() >= 1024)
        m_resolvedLists.clear();
    return *m_resolvedLists.insert(key, std::move(list));
}

void QueryEngine::undoCall(bool nested)
{
    try {
        if (!nested && m_db.inTransaction()) {
            m_db.exec(QStringLiteral("ROLLBACK"));
        }
    } catch (const SqliteFailure &) {
        // SQLite already rolled back on its own; nothing is left to undo.
    }
}

} // namespace sorvik::backend::embedded
