#include "backend/postgres/pg_schema_sql.h"

#include "backend/embedded/schema_registry.h"
#include "backend/embedded/schema_sql.h"
#include "backend/embedded_auth/account_store.h"
#include "backend/postgres/pg_account_functions.h"
#include "backend/postgres/pg_company_boundary.h"
#include "backend/postgres/pg_staff_pin_functions.h"
#include "backend/postgres/pg_storage.h"
#include "backend/postgres/pg_values.h"
#include "backend/postgres/pg_wait_limits.h"
#include "backend/schema/kept_totals.h"

#include <QStringList>

#include <algorithm>

namespace sorvik::backend::postgres {

using embedded::quoted;
using embedded::totalsKeySource;

namespace {

// Text sorts by code point, as the embedded database does. Timestamps stay
// text in the embedded form ("...000" without a zone as sent, "...000Z" in
// UTC): both forms compare on one line and come back as they were written.
QString serverType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
        return QStringLiteral("double precision");
    case ColumnKind::Integer:
        return QStringLiteral("bigint");
    case ColumnKind::Boolean:
        return QStringLiteral("boolean");
    case ColumnKind::Json:
        return QStringLiteral("jsonb");
    case ColumnKind::Date:
        return QStringLiteral("date");
    case ColumnKind::Text:
    case ColumnKind::Timestamp:
        break;
    }
    return QStringLiteral("text COLLATE \"C\"");
}

// Every table gets a hidden write-order column and a trigger that notifies
// its changes after commit. Table names reach here checked and quoted.
QStringList writeOrderAndTrigger(const QString &table)
{
    const QString name = QLatin1Char('"') + table + QLatin1Char('"');
    return { QStringLiteral("CREATE INDEX \"ix_%1_seq\" ON %2 (sorvik_seq)").arg(table, name),
        QStringLiteral("CREATE TRIGGER sorvik_changes AFTER INSERT OR UPDATE OR DELETE ON %1 "
                       "FOR EACH ROW EXECUTE FUNCTION sorvik_notify_change()")
            .arg(name) };
}

QStringList keepRunningTotals(const RunningTotals &totals);
QStringList droppedTotals(const RunningTotals &totals);
QStringList keepBatchedStockValue(const BatchedStockValue &kept);
QStringList keepCopiesOfParent(const CopiedFromParent &copied);
QStringList keepRowValue(const KeptValue &kept);
QStringList keepLastDigitRun(const LastDigitRun &digits);

const embedded::SchemaDialect &serverDialect()
{
    static const embedded::SchemaDialect dialect = [] {
        embedded::SchemaDialect d;
        d.columnType = &serverType;
        d.namedConstraints = true;
        // Checked once the whole call has run (the client makes the check at
        // the end of each call), so a cascade that removes the referring rows
        // as well is not refused halfway, whatever order the cascades run in.
        d.restrictClause = QStringLiteral("ON DELETE NO ACTION DEFERRABLE INITIALLY DEFERRED");
        d.placeholder = QStringLiteral("$1");
        d.extraColumns = QStringList { QStringLiteral("sorvik_seq bigint GENERATED ALWAYS AS IDENTITY") };
        d.afterCreate = &writeOrderAndTrigger;
        d.runningTotals = &keepRunningTotals;
        d.droppedTotals = &droppedTotals;
        d.batchedStockValue = &keepBatchedStockValue;
        d.copiedFromParent = &keepCopiesOfParent;
        d.keptValue = &keepRowValue;
        d.lastDigitRun = &keepLastDigitRun;
        d.leadingDigits = [](const QString &text) {
            return QStringLiteral("coalesce(substring(%1 from '^[0-9]+'), '')").arg(text);
        };
        d.newId = QStringLiteral("gen_random_uuid()::text");
        // Exact in numeric, rounded half away from zero.
        d.exactNumber = [](const QString &value) { return value + QStringLiteral("::numeric"); };
        d.roundedCost
            = [](const QString &sum) { return QStringLiteral("round(%1, 2)::double precision").arg(sum); };
        d.beforeFill = [](const QString &table) {
            return QStringList {
                QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER sorvik_changes").arg(quoted(table))
            };
        };
        d.afterFill = [](const QString &table) {
            return QStringList {
                QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER sorvik_changes").arg(quoted(table))
            };
        };
        return d;
    }();
    return dialect;
}

// A number in whole units of 10^-places; numeric rounding is half away from
// zero, as the embedded database rounds.
QString unitsOf(const QString &value, int places)
{
    return QStringLiteral("round((coalesce(%1, 0) * %2)::numeric)::bigint")
        .arg(value, QStringLiteral("1") + QString(places, QLatin1Char('0')));
}

QString paiseOf(const QString &amount)
{
    return unitsOf(amount, 2);
}

// What one source row (`row` "NEW.", "OLD." or "") adds to a kept sum.
QString keptUnits(const KeptSum &sum, const QString &row)
{
    if (sum.countsNulls)
        return QStringLiteral("(CASE WHEN %1%2 IS NULL THEN 1 ELSE 0 END)").arg(row, quoted(sum.source));
    return unitsOf(row + quoted(sum.source), sum.places);
}

// A function and trigger that move each row's count and sums into its key's
// totals row in the writer's transaction; a unique key that treats nulls as
// equal lets concurrent writers meet on one row. Then the rows already
// there. Rows without a company are not counted, as on the embedded side.
QStringList keepRunningTotals(const RunningTotals &totals)
{
    const QString table = quoted(totals.table);
    QStringList keyColumns;
    QStringList newKeys;
    QStringList sourceKeys;
    QStringList oldMatch;
    QStringList updateOf;
    for (const QString &key : totals.keys) {
        keyColumns << quoted(key);
        newKeys << totalsKeySource(totals, key, QStringLiteral("NEW."));
        sourceKeys << totalsKeySource(totals, key, QString());
        oldMatch << QStringLiteral("%1 IS NOT DISTINCT FROM %2")
                        .arg(quoted(key), totalsKeySource(totals, key, QStringLiteral("OLD.")));
    }
    for (const QString &column : totalsSourceColumns(totals))
        updateOf << quoted(column);
    QStringList figures { QStringLiteral("row_count"), QStringLiteral("amount_paise") };
    QStringList taken { QStringLiteral("row_count = row_count - 1"),
        QStringLiteral("amount_paise = amount_paise - %1")
            .arg(paiseOf(QStringLiteral("OLD.") + quoted(totals.amount))) };
    QStringList added { QStringLiteral("1"), paiseOf(QStringLiteral("NEW.") + quoted(totals.amount)) };
    QStringList merged { QStringLiteral("row_count = t.row_count + 1"),
        QStringLiteral("amount_paise = t.amount_paise + excluded.amount_paise") };
    QStringList firstSums { QStringLiteral("count(*)"),
        QStringLiteral("coalesce(sum(%1), 0)").arg(paiseOf(quoted(totals.amount))) };
    for (const KeptSum &sum : totals.sums) {
        const QString column = quoted(sum.column);
        figures << column;
        taken << QStringLiteral("%1 = %1 - %2").arg(column, keptUnits(sum, QStringLiteral("OLD.")));
        added << keptUnits(sum, QStringLiteral("NEW."));
        merged << QStringLiteral("%1 = t.%1 + excluded.%1").arg(column);
        firstSums << QStringLiteral("coalesce(sum(%1), 0)").arg(keptUnits(sum, QString()));
    }
    const bool byCompany = totals.keys.contains(QStringLiteral("company_id"));
    const QString keys = keyColumns.join(QStringLiteral(", "));
    const QString function = quoted(QStringLiteral("sorvik_totals_") + totals.table);
    QStringList statements;
    statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) NULLS NOT DISTINCT")
                      .arg(quoted(QStringLiteral("uq_") + totals.table + QStringLiteral("_keys")), table,
                          keys);
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        UPDATE %2 SET %3 WHERE %4;
    END IF;
    IF TG_OP <> 'DELETE'%5 THEN
        INSERT INTO %2 AS t (id, %6, %7) VALUES (gen_random_uuid()::text, %8, %9)
        ON CONFLICT (%6) DO UPDATE SET %10;
    END IF;
    RETURN NULL;
END
$fn$)")
                      .arg(function, table, taken.join(QStringLiteral(", ")),
                          oldMatch.join(QStringLiteral(" AND ")),
                          byCompany ? QStringLiteral(" AND NEW.company_id IS NOT NULL") : QString(), keys,
                          figures.join(QStringLiteral(", ")), newKeys.join(QStringLiteral(", ")),
                          added.join(QStringLiteral(", ")), merged.join(QStringLiteral(", ")));
    // An update counts when a key or figure changed, whoever changed it: a
    // line's company and date are set by its own BEFORE trigger when it moves
    // to another document, which "UPDATE OF" would not see.
    QStringList changed;
    for (const QString &column : std::as_const(updateOf))
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(column);
    statements << QStringLiteral(
        "CREATE TRIGGER %1 AFTER INSERT OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(function, quoted(totals.source));
    statements << QStringLiteral(
        "CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION %4()")
                      .arg(quoted(QStringLiteral("sorvik_totals_update_") + totals.table),
                          quoted(totals.source), changed.join(QStringLiteral(" OR ")), function);
    statements << QStringLiteral("INSERT INTO %1 (id, %2, %3) "
                                 "SELECT gen_random_uuid()::text, %4, %5 FROM %6%7 GROUP BY %4")
                      .arg(table, keys, figures.join(QStringLiteral(", ")),
                          sourceKeys.join(QStringLiteral(", ")), firstSums.join(QStringLiteral(", ")),
                          quoted(totals.source),
                          byCompany ? QStringLiteral(" WHERE company_id IS NOT NULL") : QString());
    return statements;
}

QStringList droppedTotals(const RunningTotals &totals)
{
    const QString function = quoted(QStringLiteral("sorvik_totals_") + totals.table);
    return { QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(function, quoted(totals.source)),
        QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
            .arg(quoted(QStringLiteral("sorvik_totals_update_") + totals.table), quoted(totals.source)),
        QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(function),
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(totals.table)) };
}

// A line takes its document's values before it is written; a document's
// change moves its lines after it. The lines already there are filled first,
// with their change notices off: nobody needs one per line of the history.
QStringList keepCopiesOfParent(const CopiedFromParent &copied)
{
    QStringList columns;
    QStringList newColumns;
    QStringList fromNew;
    QStringList fromParent;
    QStringList changed;
    for (const QString &column : copied.columns) {
        columns << quoted(column);
        newColumns << QStringLiteral("NEW.") + quoted(column);
        fromNew << QStringLiteral("%1 = NEW.%1").arg(quoted(column));
        fromParent << QStringLiteral("%1 = p.%1").arg(quoted(column));
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(quoted(column));
    }
    const QString lines = quoted(copied.table);
    const QString parent = quoted(copied.parent);
    const QString key = quoted(copied.parentKey);
    const QString list = columns.join(QStringLiteral(", "));
    const QString take = quoted(QStringLiteral("sorvik_copy_") + copied.table);
    const QString follow = quoted(QStringLiteral("sorvik_follow_") + copied.table);
    QStringList statements;
    statements << QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER sorvik_changes").arg(lines);
    statements << QStringLiteral("UPDATE %1 AS l SET %2 FROM %3 AS p WHERE p.\"id\" = l.%4")
                      .arg(lines, fromParent.join(QStringLiteral(", ")), parent, key);
    statements << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER sorvik_changes").arg(lines);
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    SELECT %2 INTO %3 FROM %4 WHERE "id" = NEW.%5;
    RETURN NEW;
END
$fn$)")
                      .arg(take, list, newColumns.join(QStringLiteral(", ")), parent, key);
    statements << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OF %2, %3 ON %4 "
                                 "FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(take, key, list, lines);
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    UPDATE %2 SET %3 WHERE %4 = NEW."id";
    RETURN NULL;
END
$fn$)")
                      .arg(follow, lines, fromNew.join(QStringLiteral(", ")), key);
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) "
                                 "EXECUTE FUNCTION %1()")
                      .arg(follow, list, parent, changed.join(QStringLiteral(" OR ")));
    return statements;
}

// The value of a row (`prefix` "NEW." or "") in paise, in numeric: a stored
// double reads as its decimal text, so the product and its rounding (half
// away from zero) are exact, as the embedded database's are.
QString keptValueOf(const KeptValue &kept, const QString &prefix)
{
    return QStringLiteral("round(coalesce(%1%2::numeric, 0) * coalesce(%1%3::numeric, 0) * 100)::bigint")
        .arg(prefix, quoted(kept.quantity), quoted(kept.price));
}

// The rows already there are filled first, without change notices; from
// then on every write takes its value before it is kept.
QStringList keepRowValue(const KeptValue &kept)
{
    const QString table = quoted(kept.table);
    const QString column = quoted(kept.column);
    const QString function
        = quoted(QStringLiteral("sorvik_value_") + kept.table + QLatin1Char('_') + kept.column);
    QStringList statements;
    statements << QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER sorvik_changes").arg(table);
    statements << QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, column, keptValueOf(kept, QString()));
    statements << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER sorvik_changes").arg(table);
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    NEW.%2 := %3;
    RETURN NEW;
END
$fn$)")
                      .arg(function, column, keptValueOf(kept, QStringLiteral("NEW.")));
    statements << QStringLiteral(
        "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(function, table);
    return statements;
}

// An item's one stock value (`row` "NEW."), exact in numeric: with
// batches, their value plus its stock beyond them at its price, rounded
// once; without, its own kept value.
QString oneStockValue(const BatchedStockValue &kept, const QString &row)
{
    return QStringLiteral(
        "CASE WHEN coalesce(%1%2, 0) > 0 THEN coalesce(%1%3, 0) + round((round(coalesce(%1%4::"
        "numeric, 0) * 1000000) - coalesce(%1%5, 0)) * coalesce(%1%6::numeric, 0) / 10000)::"
        "bigint ELSE %7 END")
        .arg(row, quoted(kept.batchCount), quoted(kept.batchValue), quoted(kept.item.quantity),
            quoted(kept.batchStock), quoted(kept.item.price), keptValueOf(kept.item, row));
}

// The item's batch figures moved by one batch row (`row` "NEW." or "OLD.";
// `sign` "+" or "-"), the batch's value as its own kept value has it.
QString movedBatch(const BatchedStockValue &kept, const QString &row, const QString &sign)
{
    return QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) %3 1, %4 = coalesce(%4, 0) %3 %5, %6 = "
                          "coalesce(%6, 0) %3 %7 WHERE \"id\" = %8%9 AND \"company_id\" IS NOT DISTINCT FROM "
                          "%8\"company_id\";")
        .arg(quoted(kept.item.table), quoted(kept.batchCount), sign, quoted(kept.batchStock),
            unitsOf(row + quoted(kept.batch.quantity), 6), quoted(kept.batchValue),
            keptValueOf(kept.batch, row), row, quoted(kept.itemKey));
}

// The item's value function takes the new rule (its trigger stays); an
// item written whole counts its batch figures from its batches (an undo
// writes back what it read); every write of a batch moves them after it.
// The items already there are counted first, without change notices.
QStringList keepBatchedStockValue(const BatchedStockValue &kept)
{
    const QString items = quoted(kept.item.table);
    const QString batches = quoted(kept.batch.table);
    const QString function
        = quoted(QStringLiteral("sorvik_value_") + kept.item.table + QLatin1Char('_') + kept.item.column);
    const QString counted
        = QStringLiteral("SELECT count(*), coalesce(sum(%1), 0), coalesce(sum(%2), 0) FROM %3 "
                         "AS b WHERE b.%4 = %5\"id\" AND b.\"company_id\" IS NOT DISTINCT FROM "
                         "%5\"company_id\"")
              .arg(unitsOf(QStringLiteral("b.") + quoted(kept.batch.quantity), 6),
                  keptValueOf(kept.batch, QStringLiteral("b.")), batches, quoted(kept.itemKey),
                  QStringLiteral("%1"));
    const QString figures
        = QStringLiteral("%1, %2, %3")
              .arg(quoted(kept.batchCount), quoted(kept.batchStock), quoted(kept.batchValue));
    QStringList statements;
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    IF TG_OP = 'INSERT' THEN
        %2 INTO %3;
    END IF;
    NEW.%4 := %5;
    RETURN NEW;
END
$fn$)")
                      .arg(function, counted.arg(QStringLiteral("NEW.")),
                          QStringLiteral("NEW.%1, NEW.%2, NEW.%3")
                              .arg(quoted(kept.batchCount), quoted(kept.batchStock), quoted(kept.batchValue)),
                          quoted(kept.item.column), oneStockValue(kept, QStringLiteral("NEW.")));
    statements << QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER sorvik_changes").arg(items);
    statements << QStringLiteral("UPDATE %1 SET (%2) = (%3)").arg(items, figures, counted.arg(items + '.'));
    statements << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER sorvik_changes").arg(items);
    const QString batchFunction = quoted(QStringLiteral("sorvik_batched_value_") + kept.batch.table);
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        %2
    END IF;
    IF TG_OP <> 'DELETE' THEN
        %3
    END IF;
    RETURN NULL;
END
$fn$)")
                      .arg(batchFunction, movedBatch(kept, QStringLiteral("OLD."), QStringLiteral("-")),
                          movedBatch(kept, QStringLiteral("NEW."), QStringLiteral("+")));
    QStringList changed;
    for (const QString &column :
        { kept.batch.quantity, kept.batch.price, kept.itemKey, QStringLiteral("company_id") })
        changed << QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(quoted(column));
    statements << QStringLiteral(
        "CREATE TRIGGER %1 AFTER INSERT OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(batchFunction, batches);
    statements << QStringLiteral(
        "CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION %4()")
                      .arg(quoted(QStringLiteral("sorvik_batched_value_update_") + kept.batch.table), batches,
                          changed.join(QStringLiteral(" OR ")), batchFunction);
    return statements;
}

// The function is immutable, so the fill and the trigger read alike; a run
// beyond 64 bits counts 0, as in the embedded database.
QStringList keepLastDigitRun(const LastDigitRun &digits)
{
    const QString table = quoted(digits.table);
    const QString source = quoted(digits.source);
    const QString column = quoted(digits.column);
    const QString keep
        = quoted(QStringLiteral("sorvik_digits_") + digits.table + QLatin1Char('_') + digits.column);
    QStringList statements;
    statements << QStringLiteral(
        R"(CREATE OR REPLACE FUNCTION sorvik_last_digit_run(value text) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $fn$
SELECT CASE WHEN run IS NULL THEN NULL
            WHEN length(ltrim(run, '0')) > 19 OR run::numeric > 9223372036854775807 THEN 0
            ELSE run::bigint END
FROM (SELECT substring(value from '([0-9]+)[^0-9]*$') AS run) AS found
$fn$)");
    statements << QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER sorvik_changes").arg(table);
    statements << QStringLiteral("UPDATE %1 SET %2 = sorvik_last_digit_run(%3)").arg(table, column, source);
    statements << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER sorvik_changes").arg(table);
    statements << QStringLiteral(R"(CREATE OR REPLACE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $fn$
BEGIN
    NEW.%2 := sorvik_last_digit_run(NEW.%3);
    RETURN NEW;
END
$fn$)")
                      .arg(keep, column, source);
    statements << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OF %2, %3 ON %4 "
                                 "FOR EACH ROW EXECUTE FUNCTION %1()")
                      .arg(keep, source, column, table);
    return statements;
}

} // namespace

namespace {

// Sent at commit, in order, on the company's own channel (a company's row
// on its id's), heard by the machines showing that company: the keys alone
// (table, kind, row id, company), never the row. A client reads the row
// through its own reads. The channel's name is the company's secret
// (sorvik_company_channels, which only this definer function and the
// server's own read), so a connection hears a company only when
// sorvik_listen_company made it listen for a session of that company. The
// clock keeps two equal changes of one transaction apart. The kept totals
// and the number counters move with the rows that are announced anyway,
// and no list watches them: they send nothing.
const QString &changeNotifierBody()
{
    static const QString body = QStringLiteral(R"(
DECLARE
    changed jsonb;
    p_company_id text;
    heard_on text;
BEGIN
    IF TG_TABLE_NAME LIKE '%\_totals' OR TG_TABLE_NAME = 'document_number_counters' THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        changed := to_jsonb(OLD);
    ELSE
        changed := to_jsonb(NEW);
    END IF;
    p_company_id := coalesce(changed ->> 'company_id',
                             CASE WHEN TG_TABLE_NAME = 'companies' THEN changed ->> 'id' END);
    IF p_company_id IS NULL THEN
        heard_on := 'sorvik_changes';
    ELSE%1
    END IF;
    PERFORM pg_notify(heard_on, jsonb_build_object('table', TG_TABLE_NAME, 'event', TG_OP,
        'id', changed ->> 'id', 'company_id', changed ->> 'company_id', 'at', clock_timestamp())::text);
    RETURN NULL;
END
)")
                                    .arg(QLatin1String(channelOfCompanySql()));
    return body;
}

} // namespace

QStringList changeNotifierFunctionSql()
{
    return { QStringLiteral(
                 "CREATE OR REPLACE FUNCTION sorvik_notify_change() RETURNS trigger LANGUAGE plpgsql "
                 "SECURITY DEFINER AS $fn$")
            + changeNotifierBody() + QStringLiteral("$fn$"),
        // The schema, then temporary objects last: a session's own table
        // never stands in for the channels.
        QStringLiteral(
            "DO $do$ BEGIN EXECUTE format('ALTER FUNCTION sorvik_notify_change() SET search_path = "
            "%I, pg_temp', current_schema()); END $do$") };
}

QList<PgStatement> renderSchemaStep(const SchemaStep &step)
{
    QList<PgStatement> statements;
    for (const embedded::SchemaStatement &statement : embedded::renderSchemaStep(step, serverDialect())) {
        PgParams params;
        if (statement.fillsDefault)
            params << boundParam(*statement.fillsDefault, statement.fillsDefault->defaultValue);
        statements << PgStatement { statement.sql, params };
    }
    return statements;
}

QString createdWhenMissing(const QString &table, const QString &ddl)
{
    return QStringLiteral("DO $missing$ BEGIN IF to_regclass('%1') IS NULL THEN %2 END IF; END $missing$")
        .arg(table, ddl); // names and statements of our own
}

namespace {

// A role that may not make or change the schema met a database that needs
// it: the first start with the owner's role does it.
BackendError notUpgradedFor(const PgConnection &connection, const BackendError &refusal)
{
    return BackendError(QStringLiteral("The database on the server at %1 is not ready for this version of "
                                       "Sorvik ERP, and this machine's database role may not prepare it. "
                                       "Start Sorvik ERP once with the role that owns the database (the one "
                                       "that made it), then start this machine again.")
                            .arg(connection.describeServer()),
        refusal.code(), refusal.message());
}

} // namespace

QCoro::Task<void> applySchemaSteps(PgConnection &connection, QList<SchemaStep> steps)
{
    // One number for the whole program: any two machines migrating wait for each other.
    const QString lock = QStringLiteral("SELECT pg_advisory_lock(7309261520)");
    const QString unlock = QStringLiteral("SELECT pg_advisory_unlock(7309261520)");
    // Steps may wait for another machine's and run long on a large history.
    const int replyTimeout = connection.replyTimeoutMs;
    connection.replyTimeoutMs = -1;
    co_await connection.exec(PgWaitLimits::liftedSql());
    co_await connection.exec(lock);
    std::exception_ptr failure;
    try {
        const QString versionTable = createdWhenMissing(QStringLiteral("sorvik_schema_version"),
            QStringLiteral("CREATE TABLE sorvik_schema_version (version integer NOT NULL);"));
        co_await connection.exec(versionTable);
        // Made here too, under the lock: machines starting together on a
        // new database would otherwise race to create them.
        const QString storageTable
            = createdWhenMissing(QStringLiteral("sorvik_storage_objects"), PgStorage::tableSql() + u';');
        co_await connection.exec(storageTable);
        const QString channelsTable
            = createdWhenMissing(QStringLiteral("sorvik_company_channels"), companyChannelsTableSql() + u';');
        co_await connection.exec(channelsTable);
        const QString readVersion
            = QStringLiteral("SELECT coalesce(max(version), 0) FROM sorvik_schema_version");
        const PgResult current = co_await connection.exec(readVersion);
        // A database made by an older program gets the keys-only notifier
        // even when no step is pending; replaced only when it differs, so a
        // machine whose role does not own it connects as before.
        const QString readNotifier
            = QStringLiteral("SELECT prosrc, prosecdef FROM pg_proc WHERE proname = 'sorvik_notify_change' "
                             "AND pronamespace = current_schema()::regnamespace");
        const PgResult notifier = co_await connection.exec(readNotifier);
        if (notifier.rows() != 1 || notifier.text(0, 0) != changeNotifierBody()
            || notifier.text(0, 1) != QLatin1String("t")) {
            for (const QString &statement : changeNotifierFunctionSql())
                co_await connection.exec(statement);
        }
        const int applied = current.text(0, 0).toInt();
        int last = applied;
        QList<PgStatement> pending;
        for (const SchemaStep &step : steps) {
            if (step.version <= last && step.version > applied)
                throw BackendError(QStringLiteral("schema step %1 is out of order").arg(step.version));
            if (step.version > applied) {
                pending += renderSchemaStep(step);
                last = step.version;
            }
        }
        // The company boundary is made again whenever a step ran or a table
        // lacks its policy (a database made by an older program).
        const QStringList boundary = companyBoundarySql(embedded::SchemaRegistry(steps));
        const auto policies = std::count_if(boundary.begin(), boundary.end(),
            [](const QString &sql) { return sql.startsWith(QLatin1String("CREATE POLICY")); });
        const QString readPolicies
            = QStringLiteral("SELECT count(*) FROM pg_policies WHERE policyname LIKE 'sorvik\\_%' "
                             "AND schemaname = current_schema()");
        const PgResult present = co_await connection.exec(readPolicies);
        // ...and whenever the account functions are missing (made before them).
        const QString readFunctions = accountFunctionsPresentSql();
        const PgResult functions = co_await connection.exec(readFunctions);
        // ...and the staff PIN functions, where there is a boundary.
        bool pinFunctionsMissing = false;
        if (!boundary.isEmpty()) {
            const QString readPinFunctions = staffPinFunctionsPresentSql();
            const PgResult pinFunctions = co_await connection.exec(readPinFunctions);
            pinFunctionsMissing = pinFunctions.text(0, 0) != QLatin1String("t");
        }
        // ...and whenever those functions or the boundary changed since.
        const QString readBoundary = boundaryVersionReadSql();
        const PgResult boundaryVersion = co_await connection.exec(readBoundary);
        // ...and when the machines' role came after the last upgrade (this
        // role may not read the schema's tables yet).
        const QString readGranted
            = QStringLiteral("SELECT has_table_privilege('sorvik_schema_version', 'SELECT')");
        const PgResult granted = co_await connection.exec(readGranted);
        if (last > applied || present.text(0, 0).toLongLong() != policies
            || functions.text(0, 0) != QLatin1String("t") || pinFunctionsMissing
            || !isCurrentBoundaryVersion(boundaryVersion.text(0, 0))
            || granted.text(0, 0) != QLatin1String("t")) {
            const QString begin = QStringLiteral("BEGIN");
            co_await connection.exec(begin);
            try {
                // The steps' fills see every company's rows; the boundary
                // is back before COMMIT.
                co_await connection.exec(liftBoundaryForUpgradeSql());
                for (const PgStatement &statement : pending) {
                    if (statement.params.isEmpty())
                        co_await connection.exec(statement.sql);
                    else
                        co_await connection.run(statement.sql, statement.params);
                }
                // The accounts' tables are another lock's (PgAccountStore),
                // held to the end of this transaction.
                const QString accounts = QStringLiteral("SELECT pg_advisory_xact_lock(7309261521); ")
                    + QString::fromLatin1(accountTablesSql()) + serverSessionColumnSql();
                co_await connection.exec(accounts);
                // The account functions first: they pin the search path
                // the boundary's functions keep too.
                QStringList statements = accountFunctionsSql() + boundary;
                if (boundary.isEmpty())
                    statements += companyListenFunctionSql(false);
                else
                    statements += staffPinFunctionsSql();
                statements += machinesMayCallSql(QStringLiteral("sorvik_listen_company(text)"));
                statements << boundaryVersionFunctionSql();
                statements += machinesGrantsSql();
                for (const QString &statement : statements)
                    co_await connection.exec(statement);
                const QString record = QStringLiteral("DELETE FROM sorvik_schema_version; "
                                                      "INSERT INTO sorvik_schema_version VALUES (%1); COMMIT")
                                           .arg(last); // an integer of our own
                co_await connection.exec(record);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                const QString rollback = QStringLiteral("ROLLBACK");
                try {
                    co_await connection.exec(rollback);
                } catch (const BackendError &) {
                    // ROLLBACK fails only when the link does, which closes it:
                    // the server rolls back a transaction whose session went,
                    // and the first failure is the one reported.
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await connection.exec(unlock);
        co_await connection.exec(PgWaitLimits::fromEnvironment().sessionSql());
    } catch (const BackendError &) {
        // A lost session lets go of its lock by itself, and the next one
        // starts with the limits.
    }
    connection.replyTimeoutMs = replyTimeout;
    if (!failure)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError &error) {
        if (error.code() == QLatin1String("42501"))
            throw notUpgradedFor(connection, error);
        throw;
    }
}

} // namespace sorvik::backend::postgres
