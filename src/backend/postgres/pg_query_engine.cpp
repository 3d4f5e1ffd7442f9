#include "backend/postgres/pg_query_engine.h"

#include "backend/embedded/aggregate_select.h"
#include "backend/embedded/filter_sql.h"
#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/row_reader.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/value_codec.h"
#include "backend/embedded/write_rules.h"
#include "backend/postgres/pg_query_sql.h"
#include "backend/postgres/pg_values.h"
#include "backend/query_guard.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace sorvik::backend::postgres {

using embedded::ResolvedEmbed;
using embedded::ResolvedSelect;
using embedded::SchemaRegistry;
using embedded::TableInfo;

namespace {

// Names first: nothing reaches SQL until every name is known.
std::optional<ResolvedSelect> checkNames(const SchemaRegistry &registry, const TableInfo &table,
    const QuerySpec &spec, std::optional<embedded::AggregateSelect> &aggregate)
{
    for (const Record &row : spec.rows) {
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (!table.hasColumn(it.key()))
                throw embedded::unknownWriteColumn(spec.table, it.key());
        }
    }
    const bool write = spec.operation != Operation::Select;
    if (!write && !spec.countOnly)
        aggregate = embedded::resolveAggregateSelect(table, spec.columns);
    std::optional<ResolvedSelect> select;
    if ((!write && !aggregate && !spec.countOnly) || (write && spec.returning))
        select = embedded::resolveSelect(registry, table, spec.columns);
    embedded::checkFilterNames(registry, table, spec.filters);
    for (const Order &order : spec.orders) {
        if (!table.hasColumn(order.column))
            throw embedded::unknownReadColumn(spec.table, order.column);
    }
    if (spec.operation == Operation::Upsert) {
        QStringList conflict;
        for (const QString &name : spec.onConflict.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            conflict << name.trimmed();
            if (!table.hasColumn(conflict.last()))
                throw embedded::unknownReadColumn(spec.table, conflict.last());
        }
        const QSet<QString> wanted(conflict.begin(), conflict.end());
        bool matches = false;
        for (const QStringList &key : table.uniqueSets())
            matches = matches || QSet<QString>(key.begin(), key.end()) == wanted;
        if (!matches)
            throw embedded::noMatchingConflictKey();
    }
    return select;
}

QStringList conflictColumns(const QuerySpec &spec)
{
    QStringList conflict;
    for (const QString &name : spec.onConflict.split(QLatin1Char(','), Qt::SkipEmptyParts))
        conflict << name.trimmed();
    return conflict;
}

// One SELECT with its many-to-one embeds joined; one-to-many embeds are
// read by a second statement per embed.
struct SelectPlan
{
    QString sql;
    QList<int> keyColumn; // per embed: the result column of a to-many key, else -1
};

SelectPlan planSelect(const TableInfo &table, const ResolvedSelect &select, const QString &tail)
{
    QStringList fields { QStringLiteral("t0.sorvik_seq") };
    for (const ColumnDef *column : select.columns)
        fields << QStringLiteral("t0.") + q(column->name);
    QString from = QStringLiteral(" FROM ") + q(table.def.name) + QStringLiteral(" t0");
    SelectPlan plan;
    for (const ResolvedEmbed &embed : select.embeds) {
        if (embed.toMany) {
            plan.keyColumn << int(fields.size());
            fields << QStringLiteral("t0.") + q(embed.localColumn) + QStringLiteral("::text");
            continue;
        }
        plan.keyColumn << -1;
        fields << embed.alias + QStringLiteral(".sorvik_seq");
        for (const ColumnDef *column : embed.columns)
            fields << embed.alias + QLatin1Char('.') + q(column->name);
        from += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = t0.%4")
                    .arg(q(embed.table->def.name), embed.alias, q(embed.remoteColumn), q(embed.localColumn));
    }
    plan.sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + from + tail;
    return plan;
}

Record readColumns(const QList<const ColumnDef *> &columns, const PgResult &result, int row, int offset)
{
    Record record;
    for (int i = 0; i < columns.size(); ++i)
        record.insert(columns.at(i)->name, readValue(columns.at(i)->kind, result, row, offset + i));
    return record;
}

struct ReadRows
{
    QList<qint64> seqs;
    Records records;
    QList<QStringList> keys; // per embed, per row: the to-many key (empty when null)
};

ReadRows readRows(const PgResult &result, const ResolvedSelect &select, const SelectPlan &plan)
{
    ReadRows read;
    read.keys.resize(select.embeds.size());
    for (int row = 0; row < result.rows(); ++row) {
        read.seqs << result.bytes(row, 0).toLongLong();
        Record record = readColumns(select.columns, result, row, 1);
        int offset = 1 + int(select.columns.size());
        for (int e = 0; e < select.embeds.size(); ++e) {
            const ResolvedEmbed &embed = select.embeds.at(e);
            if (embed.toMany) {
                read.keys[e] << (result.isNull(row, plan.keyColumn.at(e)) ? QString()
                                                                          : result.text(row, offset));
                offset += 1;
                continue;
            }
            record.insert(embed.table->def.name,
                result.isNull(row, offset) ? QJsonValue(QJsonValue::Null)
                                           : QJsonValue(readColumns(embed.columns, result, row, offset + 1)));
            offset += 1 + int(embed.columns.size());
        }
        read.records << record;
    }
    return read;
}

// One-to-many embeds: the child rows pointing at each row, as an array.
QCoro::Task<void> attachChildren(PgConnection &connection, const ResolvedSelect &select, ReadRows &read)
{
    for (int e = 0; e < select.embeds.size(); ++e) {
        const ResolvedEmbed &embed = select.embeds.at(e);
        if (!embed.toMany)
            continue;
        QStringList distinct;
        QSet<QString> seen;
        for (const QString &key : read.keys.at(e)) {
            if (!key.isNull() && !seen.contains(key)) {
                seen.insert(key);
                distinct << key;
            }
        }
        QHash<QString, QJsonArray> children;
        if (!distinct.isEmpty()) {
            QStringList fields;
            for (const ColumnDef *column : embed.columns)
                fields << q(column->name);
            fields << q(embed.remoteColumn) + QStringLiteral("::text");
            const QString sql
                = QStringLiteral("SELECT %1 FROM %2 WHERE %3::text = ANY($1::text[]) ORDER BY sorvik_seq")
                      .arg(
                          fields.join(QStringLiteral(", ")), q(embed.table->def.name), q(embed.remoteColumn));
            PgParams params;
            params << arrayLiteral(distinct);
            const PgResult result = co_await connection.run(sql, params);
            const int keyColumn = int(embed.columns.size());
            for (int row = 0; row < result.rows(); ++row)
                children[result.text(row, keyColumn)].append(readColumns(embed.columns, result, row, 0));
        }
        for (int i = 0; i < read.records.size(); ++i)
            read.records[i].insert(embed.table->def.name, children.value(read.keys.at(e).at(i)));
    }
}

QCoro::Task<ReadRows> selectRows(PgConnection &connection, const TableInfo &table,
    const ResolvedSelect &select, QString tail, PgParams params)
{
    const SelectPlan plan = planSelect(table, select, tail);
    const PgResult result = co_await connection.run(plan.sql, params);
    ReadRows read = readRows(result, select, plan);
    co_await attachChildren(connection, select, read);
    co_return read;
}

// The written rows, in write order, read with the returning list.
QCoro::Task<Records> readBack(
    PgConnection &connection, const TableInfo &table, const ResolvedSelect &select, QList<qint64> seqs)
{
    if (seqs.isEmpty())
        co_return Records();
    QStringList numbers;
    for (qint64 seq : seqs)
        numbers << QString::number(seq);
    PgParams params;
    params << QByteArray("{" + numbers.join(QLatin1Char(',')).toLatin1() + "}");
    const QString tail = QStringLiteral(" WHERE t0.sorvik_seq = ANY($1::bigint[])");
    ReadRows read = co_await selectRows(connection, table, select, tail, params);
    QHash<qint64, Record> bySeq;
    for (int i = 0; i < read.seqs.size(); ++i)
        bySeq.insert(read.seqs.at(i), read.records.at(i));
    Records records;
    for (qint64 seq : seqs) {
        if (bySeq.contains(seq))
            records << bySeq.value(seq);
    }
    co_return records;
}

QList<qint64> seqsOf(const PgResult &result)
{
    QList<qint64> seqs;
    for (int row = 0; row < result.rows(); ++row)
        seqs << result.bytes(row, 0).toLongLong();
    return seqs;
}

// What a write returns: its rows' write order, and the selected columns
// themselves when no embed needs a second read.
QString returningSql(const std::optional<ResolvedSelect> &select)
{
    QString sql = QStringLiteral(" RETURNING sorvik_seq");
    if (select && select->embeds.isEmpty()) {
        for (const ColumnDef *column : select->columns)
            sql += QStringLiteral(", ") + q(column->name);
    }
    return sql;
}

void readReturned(const PgResult &result, const std::optional<ResolvedSelect> &select, Records &rows)
{
    if (!select || !select->embeds.isEmpty())
        return;
    for (int row = 0; row < result.rows(); ++row)
        rows << readColumns(select->columns, result, row, 1);
}

// A statement of a write: run now when its rows are wanted back, else sent
// with the next statement that waits for an answer.
// References that refuse a delete are checked once a delete is done (see
// pg_schema_sql), in the same flight, so the refusal belongs to that call;
// after an insert or update they are checked at COMMIT, which saves a save
// two statements per write.
QCoro::Task<PgResult> sendWrite(
    PgConnection &connection, bool deferred, QString sql, PgParams params, bool checkReferences = false)
{
    QStringList checks;
    if (checkReferences)
        checks = QStringList { QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE"),
            QStringLiteral("SET CONSTRAINTS ALL DEFERRED") };
    if (deferred) {
        co_await connection.deferInTurn(std::move(sql), std::move(params), checks);
        co_return PgResult();
    }
    co_return co_await connection.run(std::move(sql), std::move(params), checks);
}

// Rows that share their columns (and for an upsert the columns sent) go in
// one multi-row INSERT, within the server's limit on bound values.
constexpr int kMaxBoundValues = 32000;

struct InsertGroup
{
    QStringList columns;
    QStringList sentColumns;
    QList<Record> rows;
};

QList<InsertGroup> insertGroups(const TableInfo &table, const QuerySpec &spec)
{
    QList<InsertGroup> groups;
    for (const Record &sent : spec.rows) {
        // Converted up front, so that a bad value refuses the call before any SQL runs.
        // Measured before the copy that takes the defaults (see the embedded engine).
        embedded::requireWithinLimits(table, sent);
        const Record row = embedded::withDefaults(table, sent);
        embedded::requireNotNull(table, row, true);
        const QStringList columns = row.keys();
        const QStringList sentColumns = spec.operation == Operation::Upsert ? sent.keys() : QStringList();
        if (groups.isEmpty() || groups.last().columns != columns || groups.last().sentColumns != sentColumns
            || (groups.last().rows.size() + 1) * qsizetype(columns.size()) > kMaxBoundValues)
            groups.append(InsertGroup { columns, sentColumns, {} });
        groups.last().rows.append(row);
    }
    return groups;
}

QCoro::Task<Records> runWrite(PgConnection &connection, const SchemaRegistry &registry,
    const TableInfo &table, const std::optional<ResolvedSelect> &select, const QuerySpec &spec, bool deferred)
{
    QList<qint64> seqs;
    Records returned;
    if (spec.operation == Operation::Insert || spec.operation == Operation::Upsert) {
        const QStringList conflict = conflictColumns(spec);
        QList<QPair<QString, PgParams>> statements;
        for (const InsertGroup &group : insertGroups(table, spec)) {
            PgParams params;
            QStringList names, tuples;
            for (const QString &column : group.columns)
                names << q(column);
            for (const Record &row : group.rows) {
                QStringList placeholders;
                for (const QString &column : group.columns)
                    placeholders << bindValue(params, boundParam(*table.column(column), row.value(column)));
                tuples << QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
            QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                              .arg(q(table.def.name), names.join(QStringLiteral(", ")),
                                  tuples.join(QStringLiteral(", ")));
            if (spec.operation == Operation::Upsert)
                sql += embedded::upsertClause(conflict, group.sentColumns);
            // The rows come back in the order of the VALUES list.
            if (!deferred)
                sql += returningSql(select);
            statements.append({ sql, params });
        }
        for (const auto &[sql, params] : statements) {
            const PgResult result = co_await sendWrite(connection, deferred, sql, params);
            seqs += seqsOf(result);
            readReturned(result, select, returned);
        }
    } else if (spec.operation == Operation::Update) {
        const Record changes = spec.rows.value(0);
        embedded::requireNotNull(table, changes, false);
        embedded::requireWithinLimits(table, changes);
        PgParams params;
        QStringList sets;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            sets << q(it.key()) + QStringLiteral(" = ")
                    + bindValue(params, boundParam(*table.column(it.key()), it.value()));
        if (sets.isEmpty() && deferred)
            co_return Records(); // changes nothing, returns nothing
        const QString where = whereSql(registry, table, spec.filters, QString(), params);
        const QString sql = sets.isEmpty()
            ? QStringLiteral("SELECT sorvik_seq FROM %1").arg(q(table.def.name)) + where
            : QStringLiteral("UPDATE %1 SET %2").arg(q(table.def.name), sets.join(QStringLiteral(", ")))
                + where + (deferred ? QString() : returningSql(select));
        const PgResult result = co_await sendWrite(connection, deferred, sql, params);
        seqs = seqsOf(result);
        if (!sets.isEmpty())
            readReturned(result, select, returned);
    } else if (spec.operation == Operation::Delete) {
        Records removed;
        if (select) {
            PgParams params;
            const QString tail = whereSql(registry, table, spec.filters, QStringLiteral("t0."), params)
                + QStringLiteral(" ORDER BY t0.sorvik_seq");
            ReadRows read = co_await selectRows(connection, table, *select, tail, params);
            removed = read.records;
        }
        PgParams params;
        const QString sql = QStringLiteral("DELETE FROM %1").arg(q(table.def.name))
            + whereSql(registry, table, spec.filters, QString(), params);
        co_await sendWrite(connection, deferred, sql, params, true);
        co_return removed;
    }
    if (!select)
        co_return Records();
    if (select->embeds.isEmpty() && (spec.operation != Operation::Update || !spec.rows.value(0).isEmpty()))
        co_return returned;
    co_return co_await readBack(connection, table, *select, seqs);
}

// firstPer(): one look-up per key, each stopping at its first row.
QString firstPerWhere(
    const SchemaRegistry &registry, const TableInfo &table, const QuerySpec &spec, PgParams &params)
{
    QStringList picks;
    // Ordered by what picks among a key's rows: not the key itself, nor an
    // aggregate's own names. No order left: any row of the key.
    QuerySpec byColumns = spec;
    byColumns.orders.removeIf(
        [&](const Order &o) { return o.column == spec.firstPer || !table.hasColumn(o.column); });
    const QString order
        = byColumns.orders.isEmpty() ? QString() : orderSql(table, byColumns, QStringLiteral("t1."));
    const QString key = q(table.def.primaryKey);
    for (const QList<Filter> &filters : splitFirstPer(spec).lookUps()) {
        const QString where = whereSql(registry, table, filters, QStringLiteral("t1."), params);
        picks << QStringLiteral("(SELECT t1.%1 FROM %2 t1%3%4 LIMIT 1)")
                     .arg(key, q(table.def.name), where, order);
    }
    if (picks.isEmpty())
        return QStringLiteral(" WHERE false");
    return QStringLiteral(" WHERE t0.") + key + QStringLiteral(" IN (") + picks.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

// The query's WHERE clause on t0.
QString filteredBy(
    const SchemaRegistry &registry, const TableInfo &table, const QuerySpec &spec, PgParams &params)
{
    return spec.firstPer.isEmpty() ? whereSql(registry, table, spec.filters, QStringLiteral("t0."), params)
                                   : firstPerWhere(registry, table, spec, params);
}

// Dates are a date type on the server; timestamps are text in the embedded
// forms, whose first ten characters are the day (in UTC when zoned).
QString serverDay(const QString &column, ColumnKind kind)
{
    return kind == ColumnKind::Date ? column : QStringLiteral("substr(%1, 1, 10)").arg(column);
}

QCoro::Task<Records> readAggregates(PgConnection &connection, const SchemaRegistry &registry,
    const TableInfo &table, const embedded::AggregateSelect &select, const QuerySpec &spec)
{
    const embedded::AggregateSql parts = embedded::aggregateSql(select, spec, &serverDay);
    PgParams params;
    QString sql = QStringLiteral("SELECT ") + parts.fields.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + q(table.def.name) + QStringLiteral(" t0")
        + filteredBy(registry, table, spec, params);
    if (!parts.groups.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + parts.groups.join(QStringLiteral(", "));
    if (!parts.orders.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + parts.orders.join(QStringLiteral(", "));
    if (spec.limit)
        sql += QStringLiteral(" LIMIT ") + bindValue(params, QByteArray::number(*spec.limit));
    const PgResult result = co_await connection.run(sql, params);
    Records rows;
    for (int row = 0; row < result.rows(); ++row) {
        Record record;
        for (int i = 0; i < select.items.size(); ++i)
            record.insert(select.items.at(i).key,
                readValue(embedded::aggregateResultKind(select.items.at(i)), result, row, i));
        rows << record;
    }
    co_return rows;
}

// How many rows the filters match, as the one row {"count": n}.
QCoro::Task<Records> readCount(
    PgConnection &connection, const SchemaRegistry &registry, const TableInfo &table, const QuerySpec &spec)
{
    PgParams params;
    const QString sql = QStringLiteral("SELECT count(*) FROM ") + q(table.def.name) + QStringLiteral(" t0")
        + filteredBy(registry, table, spec, params);
    const PgResult result = co_await connection.run(sql, params);
    co_return Records { Record { { QStringLiteral("count"), result.bytes(0, 0).toLongLong() } } };
}

void checkShape(const QuerySpec &spec, const std::optional<ResolvedSelect> &select, const Records &rows)
{
    const qsizetype count = rows.size();
    if (select
        && ((spec.shape == ResultShape::Single && count != 1)
            || (spec.shape == ResultShape::MaybeSingle && count > 1)))
        throw embedded::notSingleRow(count); // undoes the write as well
}

} // namespace

QCoro::Task<Records> runQuery(PgConnection &connection, const SchemaRegistry &registry, QuerySpec spec,
    bool inTransaction, bool unanswered)
{
    checkQuerySpec(spec);
    const TableInfo *table = registry.table(spec.table);
    if (!table)
        throw embedded::unknownTable(spec.table);
    std::optional<embedded::AggregateSelect> aggregate;
    const std::optional<ResolvedSelect> select = checkNames(registry, *table, spec, aggregate);
    const bool write = spec.operation != Operation::Select;

    if (spec.countOnly || aggregate) {
        Records rows;
        if (spec.countOnly)
            rows = co_await readCount(connection, registry, *table, spec);
        else
            rows = co_await readAggregates(connection, registry, *table, *aggregate, spec);
        if ((spec.shape == ResultShape::Single && rows.size() != 1)
            || (spec.shape == ResultShape::MaybeSingle && rows.size() > 1))
            throw embedded::notSingleRow(rows.size());
        co_return rows;
    }
    if (!write) {
        // A read writes nothing, so it needs nothing to undo with. Inside a
        // transaction its rows stay locked until the end: a second
        // machine's save reads them after this one's write.
        PgParams params;
        QString tail = filteredBy(registry, *table, spec, params);
        tail += orderSql(*table, spec, QStringLiteral("t0."));
        if (spec.limit)
            tail += QStringLiteral(" LIMIT ") + bindValue(params, QByteArray::number(*spec.limit));
        if (spec.offset)
            tail += QStringLiteral(" OFFSET ") + bindValue(params, QByteArray::number(*spec.offset));
        if (inTransaction)
            tail += QStringLiteral(" FOR NO KEY UPDATE OF t0");
        ReadRows read = co_await selectRows(connection, *table, *select, tail, params);
        checkShape(spec, select, read.records);
        co_return std::move(read.records);
    }

    // A write inside a transaction gets no savepoint of its own: a failed
    // one ends the whole transaction (the server refuses everything after
    // it until the rollback), so a save is kept whole or not at all. Only a
    // write whose row count single() checks is undone on its own when the
    // count is wrong (its savepoint costs no round trip).
    const bool countChecked = select && spec.shape != ResultShape::Many;
    if (inTransaction) {
        if (countChecked)
            connection.defer(QStringLiteral("SAVEPOINT sorvik_call"));
        // Only a write its caller said need not be answered waits for the
        // next flight: execute() still reports its own failure.
        Records rows = co_await runWrite(connection, registry, *table, select, spec, unanswered && !select);
        std::optional<BackendError> wrongCount;
        try {
            checkShape(spec, select, rows);
        } catch (const BackendError &error) {
            wrongCount = error;
        }
        if (wrongCount) {
            const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT sorvik_call");
            co_await connection.run(undo, PgParams());
            connection.defer(QStringLiteral("RELEASE SAVEPOINT sorvik_call"));
            throw *wrongCount;
        }
        if (countChecked)
            connection.defer(QStringLiteral("RELEASE SAVEPOINT sorvik_call"));
        co_return rows;
    }

    // A call of its own: BEGIN, the write and COMMIT in as few flights as
    // the returned rows allow.
    connection.defer(QStringLiteral("BEGIN"));
    std::exception_ptr failure;
    Records rows;
    try {
        // Nothing to read back: the write goes in COMMIT's flight.
        rows = co_await runWrite(connection, registry, *table, select, spec, !select);
        checkShape(spec, select, rows);
        const QString commit = QStringLiteral("COMMIT");
        const PgResult done = co_await connection.run(commit, PgParams());
        if (done.commandStatus() != "COMMIT")
            throw BackendError(
                QStringLiteral("The transaction was rolled back by the database"), QStringLiteral("40000"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        connection.dropDeferred();
        if (connection.isOpen()) {
            const QString rollback = QStringLiteral("ROLLBACK");
            try {
                co_await connection.exec(rollback);
            } catch (const BackendError &) {
                // ROLLBACK fails only when the link does, which closes it: the
                // server rolls back a transaction whose session went, and the
                // write's own failure is the one reported.
            }
        }
        std::rethrow_exception(failure);
    }
    co_return rows;
}

} // namespace sorvik::backend::postgres
