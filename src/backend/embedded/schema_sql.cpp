/*
 * Turns one schema step into the list of SQL statements that carries it out, for whichever
 * database the dialect describes. renderSchemaStep() picks a builder or a dialect function by the
 * kind of each change and appends the result, so the statements follow the order of the changes
 * and must run in that order. A statement with a placeholder carries the column whose default
 * fills it; the others carry only SQL. Index and constraint names are derived from table and
 * column names, which is how a later step finds what an earlier one made.
 */
#include "backend/embedded/schema_sql.h"

#include "backend/backend_error.h"
#include "backend/embedded/schema_registry.h"
#include "backend/schema/kept_totals.h"

namespace sorvik::backend::embedded {

// Names come from the schema in code; checked all the same, then quoted.
QString quoted(const QString &name)
{
    if (!SchemaRegistry::isPlainIdentifier(name))
        throw BackendError(QStringLiteral("schema name \"%1\" is not a plain identifier").arg(name),
            QStringLiteral("42602"));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString totalsKeySource(const RunningTotals &totals, const QString &key, const QString &row)
{
    // A month key is computed from the column named by monthOf, not read from a column of its own
    // name. The row prefix is put in front as it stands, so it brings its own dot: NEW. and
    // company_id give NEW."company_id".
    if (isMonthKey(totals, key))
        return monthKeySql(row + quoted(totals.monthOf));
    return row + quoted(key);
}

namespace {

QString columnList(const QStringList &columns)
{
    QStringList parts;
    for (const QString &column : columns)
        parts << quoted(column);
    return parts.join(QStringLiteral(", "));
}

QString onDeleteClause(OnDelete onDelete, const SchemaDialect &dialect)
{
    switch (onDelete) {
    case OnDelete::Cascade:
        return QStringLiteral("ON DELETE CASCADE");
    case OnDelete::SetNull:
        return QStringLiteral("ON DELETE SET NULL");
    case OnDelete::Restrict:
        break;
    }
    return dialect.restrictClause;
}

// Defaults, NOT NULL and server-made values are applied by the query
// engines, so columns added later behave exactly like the first ones.
QString columnSql(const QString &table, const ColumnDef &column, const SchemaDialect &dialect)
{
    QString sql = quoted(column.name) + QLatin1Char(' ') + dialect.columnType(column.kind);
    if (column.references) {
        if (dialect.namedConstraints)
            sql += QStringLiteral(" CONSTRAINT ")
                + quoted(table + QLatin1Char('_') + column.name + QStringLiteral("_fkey"));
        sql += QStringLiteral(" REFERENCES %1(%2) %3")
                   .arg(quoted(column.references->table), quoted(column.references->column),
                       onDeleteClause(column.references->onDelete, dialect));
    }
    return sql;
}

QString indexName(const QString &table, const QStringList &columns, bool unique = false)
{
    // The columns' order is part of the name: (company_id, date) on orders gives
    // ix_orders_company_id_date. Dropping an index rebuilds the name here, so a changed pattern
    // would leave the indexes of existing databases in place.
    return (unique ? QStringLiteral("uq_") : QStringLiteral("ix_")) + table + QLatin1Char('_')
        + columns.join(QLatin1Char('_'));
}

SchemaStatement indexSql(const QString &table, const QStringList &columns, bool unique = false)
{
    const QString name = indexName(table, columns, unique);
    // IF NOT EXISTS matters when a referring column is also listed among the table's indexes: both
    // requests yield the same name, and the second does nothing instead of failing the step.
    return { QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                 .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), quoted(table),
                     columnList(columns)),
        std::nullopt };
}

// Referring columns are indexed so that deletes of parents stay quick.
void indexReferences(
    const QString &table, const QList<ColumnDef> &columns, QList<SchemaStatement> &statements)
{
    for (const ColumnDef &column : columns) {
        if (column.references)
            statements << indexSql(table, { column.name });
    }
}

QList<SchemaStatement> createTable(const TableDef &def, const SchemaDialect &dialect)
{
    QStringList parts;
    for (const ColumnDef &column : def.columns) {
        QString sql = columnSql(def.name, column, dialect);
        if (column.name == def.primaryKey) {
            if (dialect.namedConstraints)
                sql += QStringLiteral(" CONSTRAINT ") + quoted(def.name + QStringLiteral("_pkey"));
            sql += QStringLiteral(" PRIMARY KEY") + dialect.primaryKeySuffix;
        }
        parts << sql;
    }
    parts << dialect.extraColumns;
    QList<SchemaStatement> statements;
    // Named constraints go into the CREATE TABLE text, so this loop must finish before that text
    // is joined below. Without them each key becomes a unique index, queued here; CREATE TABLE is
    // then prepended, as an index needs its table first.
    for (const QStringList &key : def.uniqueKeys) {
        if (dialect.namedConstraints) {
            parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)")
                         .arg(quoted(def.name + QLatin1Char('_') + key.join(QLatin1Char('_'))
                                  + QStringLiteral("_key")),
                             columnList(key));
        } else {
            statements << indexSql(def.name, key, true);
        }
    }
    statements.prepend(
        { QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), parts.join(QStringLiteral(", "))),
            std::nullopt });
    for (const QStringList &index : def.indexes)
        statements << indexSql(def.name, index);
    indexReferences(def.name, def.columns, statements);
    if (dialect.afterCreate) {
        for (const QString &sql : dialect.afterCreate(def.name))
            statements << SchemaStatement { sql, std::nullopt };
    }
    return statements;
}

QList<SchemaStatement> addColumn(const AddColumn &add, const SchemaDialect &dialect)
{
    QList<SchemaStatement> statements;
    statements << SchemaStatement { QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                        .arg(quoted(add.table), columnSql(add.table, add.column, dialect)),
        std::nullopt };
    // Existing rows get null from ALTER TABLE, so a default is written to all of them. Only
    // undefined and null skip this: a default of 0 or false still needs the UPDATE.
    if (!add.column.defaultValue.isUndefined() && !add.column.defaultValue.isNull()) {
        statements << SchemaStatement { QStringLiteral("UPDATE %1 SET %2 = %3")
                                            .arg(quoted(add.table), quoted(add.column.name),
                                                dialect.placeholder),
            add.column };
    }
    indexReferences(add.table, { add.column }, statements);
    return statements;
}

// Written so that both databases read it alike: (1=1) is true in each, and
// the index's condition names only the row's own columns.
QList<SchemaStatement> uniqueFromNow(const UniqueFromNow &unique)
{
    const QString table = quoted(unique.table);
    const QString column = quoted(unique.column);
    const QString kept = quoted(unique.keptColumn);
    QStringList sameScope;
    // Needs at least one scope column, since the SQL below puts AND straight after these
    // conditions. A null in the scope equals nothing, so such rows are not marked as repeats.
    for (const QString &part : unique.scope)
        sameScope << QStringLiteral("older.%1 = %2.%1").arg(quoted(part), table);
    // A row without a date counts as oldest; the id settles ties, so exactly
    // one row of each repeat keeps the value inside the index.
    const QString older
        = QStringLiteral("(coalesce(older.\"created_at\", '') < coalesce(%1.\"created_at\", '') OR "
                         "(coalesce(older.\"created_at\", '') = coalesce(%1.\"created_at\", '') "
                         "AND older.\"id\" < %1.\"id\"))")
              .arg(table);
    // Of three rows with number 7 dated January, February and March, the last two find an older
    // one and are marked; January's stays in the index. This has to run before the index is made,
    // or the existing repeats would make its creation fail.
    const QString markRepeats = QStringLiteral(
        "UPDATE %1 SET %2 = (1=1) WHERE %3 <> '' AND EXISTS (SELECT 1 FROM %1 AS older WHERE %4 "
        "AND older.%3 = %1.%3 AND %5)")
                                    .arg(table, kept, column, sameScope.join(QStringLiteral(" AND ")), older);
    // uniqueOverEveryNumber() builds this same name to replace the index, so the two must change
    // together.
    const QString name = QStringLiteral("uq_") + unique.table + QLatin1Char('_') + unique.column;
    // IS NOT TRUE takes in null as well as false, so rows written later without a mark must be
    // unique.
    const QString index
        = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %4 <> '' AND %5 IS NOT TRUE")
              .arg(quoted(name), table, columnList(unique.scope + QStringList { unique.column }), column,
                  kept);
    return { { markRepeats, std::nullopt }, { index, std::nullopt } };
}

// Dropped and made again under the same name, in the step's transaction.
// Rows without a number at all (receipts of old payments) stay out: no
// look-up asks for a null, and every comparison implies the column is set,
// so both databases still plan look-ups on it.
QList<SchemaStatement> uniqueOverEveryNumber(const UniqueOverEveryNumber &unique)
{
    const QString column = quoted(unique.column);
    const QString name = quoted(QStringLiteral("uq_") + unique.table + QLatin1Char('_') + unique.column);
    // The number moves to second place: scope (company_id, kind) gives company_id, number, kind,
    // so a look-up by company and number alone can use the leading columns. The scope must not be
    // empty, as first() is called on it.
    const QStringList keyColumns = QStringList { unique.scope.first(), unique.column } + unique.scope.mid(1);
    // The last key part decides which rows may clash. With number 7, an unmarked row ends in ''
    // and a marked row with id x ends in 'x', so both fit, while a second unmarked 7 in the same
    // scope is refused. Rows with an empty number also end in their own id and do not clash.
    const QString ownKey = QStringLiteral("(CASE WHEN %1 IS TRUE OR %2 = '' THEN \"id\" ELSE '' END)")
                               .arg(quoted(unique.keptColumn), column);
    return { { QStringLiteral("DROP INDEX IF EXISTS %1").arg(name), std::nullopt },
        { QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3, %4) WHERE %5 IS NOT NULL")
                .arg(name, quoted(unique.table), columnList(keyColumns), ownKey, column),
            std::nullopt } };
}

// A fill's statements between the dialect's own around it.
QList<SchemaStatement> aroundFill(const QString &table, const QStringList &fill, const SchemaDialect &dialect)
{
    // The hooks get the bare table name, not the quoted one, and either may be unset.
    QList<SchemaStatement> statements;
    if (dialect.beforeFill)
        for (const QString &sql : dialect.beforeFill(table))
            statements << SchemaStatement { sql, std::nullopt };
    for (const QString &sql : fill)
        statements << SchemaStatement { sql, std::nullopt };
    if (dialect.afterFill)
        for (const QString &sql : dialect.afterFill(table))
            statements << SchemaStatement { sql, std::nullopt };
    return statements;
}

QList<SchemaStatement> documentCostFill(const DocumentCostFill &fill, const SchemaDialect &dialect)
{
    const QString table = quoted(fill.table);
    // Each quantity becomes 0 when null, since one null would make the whole line null and sum()
    // would pass over it. Quantities 2 and null at price 5 give (2 + 0) * 5 = 10.
    QStringList units;
    for (const QString &column : fill.units)
        units << QStringLiteral("coalesce(%1, 0)")
                     .arg(dialect.exactNumber(QStringLiteral("l.") + quoted(column)));
    const QString price = QStringLiteral("coalesce(%1, 0)")
                              .arg(dialect.exactNumber(QStringLiteral("b.") + quoted(fill.price)));
    const QString sum = QStringLiteral("sum((%1) * %2)").arg(units.join(QStringLiteral(" + ")), price);
    // Rounding is applied to the total, not to each line, so the fractions of single lines add up
    // first. A line without a batch drops out in the join, and a document left with no lines gets
    // 0 from the outer coalesce.
    const QString cost = QStringLiteral("coalesce((SELECT %1 FROM %2 AS l JOIN %3 AS b ON b.\"id\" = l.%4 "
                                        "WHERE l.%5 = %6.\"id\"), 0)")
                             .arg(dialect.roundedCost(sum), quoted(fill.lines), quoted(fill.batches),
                                 quoted(fill.batchKey), quoted(fill.parentKey), table);
    return aroundFill(fill.table,
        { QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, quoted(fill.column), cost) }, dialect);
}

QString textLiteral(const QString &text)
{
    QString escaped = text;
    // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil'.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// A proposal counts a series the first time from the company's newest
// numbers with the prefix; the fill reads the fifty newest, all companies at
// once, each number's place read as a proposal reads it (the digits right
// after "<prefix>-"). Digits past fifteen are left to the proposal (a
// counter holds what a JSON number carries exactly). A counter already
// counted stays as it is.
QList<SchemaStatement> numberCounterFill(const NumberCounterFill &fill, const SchemaDialect &dialect)
{
    const QString counters = QStringLiteral("document_number_counters");
    // Without a settings table every company has the same prefix. With one, the fixed prefix steps
    // in when the company has no settings row or a null there; a stored empty text is kept.
    const QString ownPrefix = fill.settings.isEmpty()
        ? textLiteral(fill.prefix)
        : QStringLiteral("coalesce((SELECT s.%1 FROM %2 AS s WHERE s.\"company_id\" = c.\"id\" LIMIT 1), %3)")
              .arg(quoted(fill.settingsColumn), quoted(fill.settings), textLiteral(fill.prefix));
    // SQL counts characters from 1, so length + 2 is the first place after the dash: for INV that
    // is 5, and INV-0042 gives 0042.
    const QString digits
        = dialect.leadingDigits(QStringLiteral("substr(\"number\", length(\"prefix\") + 2)"));
    // The prefix test comes before the ranking, so numbers with another prefix take none of the
    // fifty places. Comparing with substr rather than LIKE keeps % and _ in a prefix from acting
    // as wildcards. NULLS FIRST is spelled out because databases differ in where DESC puts nulls;
    // undated rows rank as newest.
    const QString newest = QStringLiteral(
        "SELECT d.\"company_id\", d.%1 AS \"number\", p.\"prefix\", row_number() OVER (PARTITION BY "
        "d.\"company_id\" ORDER BY d.\"created_at\" DESC NULLS FIRST, d.\"id\" DESC) AS \"newest\" FROM %2 "
        "AS d JOIN "
        "(SELECT c.\"id\" AS \"company_id\", %3 AS \"prefix\" FROM \"companies\" AS c) AS p ON "
        "p.\"company_id\" "
        "= d.\"company_id\" WHERE substr(d.%1, 1, length(p.\"prefix\") + 1) = p.\"prefix\" || '-'")
                               .arg(quoted(fill.column), quoted(fill.table), ownPrefix);
    // INV-0041, INV-0042 and INV-draft give 42: the draft has no digits and is left out, though it
    // still takes one of the fifty places. A company with no usable number gets no counter row. ON
    // CONFLICT needs a unique key on company, series and prefix, and its WHERE lets only a null
    // counter be filled.
    const QString insert = QStringLiteral(
        "INSERT INTO %1 (\"id\", \"company_id\", \"series\", \"prefix\", \"last_number\") SELECT %2, "
        "\"company_id\", %3, \"prefix\", max(CAST(%4 AS %5)) FROM (%6) AS own WHERE \"newest\" <= 50 AND "
        "%4 <> '' AND length(%4) <= 15 GROUP BY \"company_id\", \"prefix\" ON CONFLICT (\"company_id\", "
        "\"series\", \"prefix\") DO UPDATE SET \"last_number\" = excluded.\"last_number\" WHERE "
        "%1.\"last_number\" IS NULL")
                               .arg(quoted(counters), dialect.newId, textLiteral(fill.table), digits,
                                   dialect.columnType(ColumnKind::Integer), newest);
    return aroundFill(counters, { insert }, dialect);
}

// Every counted series of the table whose counter is below the highest
// number its prefix holds (read as a proposal reads it) is raised to it;
// none is lowered, and one not yet counted (null) is left to the proposal.
QList<SchemaStatement> numberCounterRaise(const NumberCounterRaise &raise, const SchemaDialect &dialect)
{
    const QString counters = QStringLiteral("document_number_counters");
    // The prefix comes from the counter row, not from the settings, so a counter kept under a
    // prefix other than the present one is raised too.
    const QString digits = dialect.leadingDigits(
        QStringLiteral("substr(d.%1, length(k.\"prefix\") + 2)").arg(quoted(raise.column)));
    // All matching numbers count here, not just the fifty newest. Grouping by the counter's id
    // leaves one row for each counter, so the UPDATE below has a single value to take.
    const QString highest = QStringLiteral(
        "SELECT k.\"id\" AS \"counter\", max(CAST(%1 AS %2)) AS \"highest\" FROM %3 AS k JOIN %4 AS d "
        "ON d.\"company_id\" = k.\"company_id\" AND substr(d.%5, 1, length(k.\"prefix\") + 1) = "
        "k.\"prefix\" || '-' WHERE k.\"series\" = %6 AND %1 <> '' AND length(%1) <= 15 GROUP BY k.\"id\"")
                                .arg(digits, dialect.columnType(ColumnKind::Integer), quoted(counters),
                                    quoted(raise.table), quoted(raise.column), textLiteral(raise.table));
    // A counter at 41 with 57 as highest goes to 57, and one at 60 stays. A null last_number makes
    // the comparison null, so that row is not touched.
    const QString update
        = QStringLiteral("UPDATE %1 AS c SET \"last_number\" = h.\"highest\" FROM (%2) AS h "
                         "WHERE c.\"id\" = h.\"counter\" AND c.\"last_number\" < h.\"highest\"")
              .arg(quoted(counters), highest);
    return aroundFill(counters, { update }, dialect);
}

} // namespace

QList<SchemaStatement> renderSchemaStep(const SchemaStep &step, const SchemaDialect &dialect)
{
    QList<SchemaStatement> statements;
    for (const SchemaChange &change : step.changes) {
        // Each kind of change needs a branch: one without a branch adds no statement and raises no
        // error.
        if (const auto *def = std::get_if<TableDef>(&change))
            statements += createTable(*def, dialect);
        else if (const auto *add = std::get_if<AddColumn>(&change))
            statements += addColumn(*add, dialect);
        else if (const auto *index = std::get_if<AddIndex>(&change))
            statements << indexSql(index->table, index->columns);
        else if (const auto *totals = std::get_if<RunningTotals>(&change)) {
            for (const QString &sql : dialect.runningTotals(*totals))
                statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *copied = std::get_if<CopiedFromParent>(&change)) {
            for (const QString &sql : dialect.copiedFromParent(*copied))
                statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *unique = std::get_if<UniqueFromNow>(&change)) {
            statements += uniqueFromNow(*unique);
        } else if (const auto *kept = std::get_if<KeptValue>(&change)) {
            for (const QString &sql : dialect.keptValue(*kept))
                statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *dropped = std::get_if<DropIndex>(&change)) {
            statements << SchemaStatement { QStringLiteral("DROP INDEX IF EXISTS %1")
                                                .arg(quoted(indexName(dropped->table, dropped->columns))),
                std::nullopt };
        } else if (const auto *key = std::get_if<DropUniqueKey>(&change)) {
            // Named as createTable() named it: a constraint on the server, an index here.
            const QString sql = dialect.namedConstraints
                ? QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2")
                      .arg(quoted(key->table),
                          quoted(key->table + QLatin1Char('_') + key->columns.join(QLatin1Char('_'))
                              + QStringLiteral("_key")))
                : QStringLiteral("DROP INDEX IF EXISTS %1")
                      .arg(quoted(indexName(key->table, key->columns, true)));
            statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *digits = std::get_if<LastDigitRun>(&change)) {
            for (const QString &sql : dialect.lastDigitRun(*digits))
                statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *cost = std::get_if<DocumentCostFill>(&change)) {
            statements += documentCostFill(*cost, dialect);
        } else if (const auto *whole = std::get_if<UniqueOverEveryNumber>(&change)) {
            statements += uniqueOverEveryNumber(*whole);
        } else if (const auto *counter = std::get_if<NumberCounterFill>(&change)) {
            statements += numberCounterFill(*counter, dialect);
        } else if (const auto *raised = std::get_if<NumberCounterRaise>(&change)) {
            statements += numberCounterRaise(*raised, dialect);
        } else if (const auto *ordered = std::get_if<TimeOrderedTotalsIds>(&change)) {
            // A dialect that leaves this unset renders the change to nothing.
            if (dialect.timeOrderedTotalsIds)
                for (const QString &sql : dialect.timeOrderedTotalsIds(ordered->totals))
                    statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *dropped = std::get_if<DropRunningTotals>(&change)) {
            for (const QString &sql : dialect.droppedTotals(dropped->totals))
                statements << SchemaStatement { sql, std::nullopt };
        } else if (const auto *batched = std::get_if<BatchedStockValue>(&change)) {
            for (const QString &sql : dialect.batchedStockValue(*batched))
                statements << SchemaStatement { sql, std::nullopt };
        }
    }
    return statements;
}

} // namespace sorvik::backend::embedded
