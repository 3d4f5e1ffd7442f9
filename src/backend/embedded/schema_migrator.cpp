#include "backend/embedded/schema_migrator.h"

#include "backend/embedded/schema_sql.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"
#include "backend/schema/kept_totals.h"

#include <QStringList>

namespace sorvik::backend::embedded {

namespace {

QString sqliteType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
        return QStringLiteral("REAL");
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

QStringList keepRunningTotals(const RunningTotals &totals);
QStringList timeOrderedTotalsIds(const RunningTotals &totals);
QStringList droppedTotals(const RunningTotals &totals);
QStringList keepBatchedStockValue(const BatchedStockValue &kept);
QString timeOrderedId(const QString &ago, const QString &sequence);
QStringList keepCopiesOfParent(const CopiedFromParent &copied);
QStringList keepRowValue(const KeptValue &kept);
QStringList keepLastDigitRun(const LastDigitRun &digits);

const SchemaDialect &sqliteDialect()
{
    static const SchemaDialect dialect = [] {
        SchemaDialect d;
        d.columnType = &sqliteType;
        d.primaryKeySuffix = QStringLiteral(" NOT NULL");
        // Checked at the end of the statement, as Postgres' default does, so a
        // cascade that removes the referring rows as well is not refused halfway.
        d.restrictClause = QStringLiteral("ON DELETE NO ACTION");
        d.runningTotals = &keepRunningTotals;
        d.copiedFromParent = &keepCopiesOfParent;
        d.keptValue = &keepRowValue;
        d.lastDigitRun = &keepLastDigitRun;
        d.timeOrderedTotalsIds = &timeOrderedTotalsIds;
        d.droppedTotals = &droppedTotals;
        d.batchedStockValue = &keepBatchedStockValue;
        // What ltrim() leaves after the digits tells how many there are.
        d.leadingDigits = [](const QString &text) {
            return QStringLiteral("substr(%1, 1, length(%1) - length(ltrim(%1, '0123456789')))").arg(text);
        };
        d.newId = timeOrderedId(QStringLiteral("0"), QStringLiteral("random()"));
        // The inner rounding drops the binary noise of the products, as
        // keptValueOf's does.
        d.exactNumber = [](const QString &value) { return value; };
        d.roundedCost
            = [](const QString &sum) { return QStringLiteral("round(round(%1 * 100, 4)) / 100.0").arg(sum); };
        return d;
    }();
    return dialect;
}

QStringList keySources(const RunningTotals &totals, const QString &row)
{
    QStringList sources;
    for (const QString &key : totals.keys)
        sources << totalsKeySource(totals, key, row);
    return sources;
}

// The key columns of a totals row matched to a source row's (NEW or OLD);
// IS keeps null keys apart from empty ones.
QString keyMatch(const RunningTotals &totals, const QString &row)
{
    QStringList parts;
    for (const QString &key : totals.keys)
        parts.append(QStringLiteral("%1 IS %2").arg(quoted(key), totalsKeySource(totals, key, row)));
    return parts.join(QStringLiteral(" AND "));
}

// Rows without a company are not counted: a line whose document is not
// known yet (or at all) has none, and every reader asks for one company.
QString counted(const RunningTotals &totals, const QString &row)
{
    return totals.keys.contains(QStringLiteral("company_id"))
        ? QStringLiteral("%1\"company_id\" IS NOT NULL AND ").arg(row)
        : QString();
}

// A number in whole units of 10^-places, rounded half away from zero.
QString unitsOf(const QString &value, int places)
{
    return QStringLiteral("CAST(round(coalesce(%1, 0) * %2) AS INTEGER)")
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

// "figure = figure + units" for the count, the paise and each further sum of
// a source row (`row` "NEW." or "OLD."); `sign` "+" or "-".
QString movedFigures(const RunningTotals &totals, const QString &row, const QString &sign)
{
    QStringList moves { QStringLiteral("\"row_count\" = \"row_count\" %1 1").arg(sign),
        QStringLiteral("\"amount_paise\" = \"amount_paise\" %1 %2")
            .arg(sign, paiseOf(row + quoted(totals.amount))) };
    for (const KeptSum &sum : totals.sums)
        moves << QStringLiteral("%1 = %1 %2 %3").arg(quoted(sum.column), sign, keptUnits(sum, row));
    return moves.join(QStringLiteral(", "));
}

const QString kRandomId = QStringLiteral("lower(hex(randomblob(16)))");

// An id that sorts by the time it is made, as the program's own ids do
// (UUID version 7: the milliseconds first, then a count within the
// millisecond, then random bits), made with SQLite's own functions so that
// any connection may write the rows: `ago` milliseconds back from now, the
// row's place in its table (`sequence`) as the count.
QString timeOrderedId(const QString &ago, const QString &sequence)
{
    const QString ms = QStringLiteral("(CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER) - (") + ago
        + QStringLiteral("))");
    return QStringLiteral("printf('%08x-%04x-7%03x-%04x-%012x', ") + ms + QStringLiteral(" >> 16, ") + ms
        + QStringLiteral(" & 65535, (") + sequence
        + QStringLiteral(") & 4095, 32768 + (random() & 16383), random() & 281474976710655)");
}

// The insert, delete and update triggers of a totals table.
QStringList totalsTriggerNames(const RunningTotals &totals)
{
    const QString prefix = QStringLiteral("totals_") + totals.table;
    return { prefix + QStringLiteral("_insert"), prefix + QStringLiteral("_delete"),
        prefix + QStringLiteral("_update") };
}

// Triggers that move a row's count and paise into its key's totals row in the
// writer's own transaction, then the totals of the rows already there. The
// writer holds the only write lock, so "insert when missing" cannot race.
// A new key's row takes the id `newId` makes.
QStringList totalsTriggers(const RunningTotals &totals, const QString &newId)
{
    const QString table = quoted(totals.table);
    QStringList keyColumns;
    for (const QString &key : totals.keys)
        keyColumns.append(quoted(key));
    QStringList figureColumns { QStringLiteral("\"row_count\""), QStringLiteral("\"amount_paise\"") };
    QStringList zeros { QStringLiteral("0"), QStringLiteral("0") };
    QStringList updateOf;
    for (const QString &column : totalsSourceColumns(totals))
        updateOf << quoted(column);
    for (const KeptSum &sum : totals.sums) {
        figureColumns << quoted(sum.column);
        zeros << QStringLiteral("0");
    }
    const QString keys = keyColumns.join(QStringLiteral(", "));
    const QString add = QStringLiteral("INSERT INTO %1 (\"id\", %2, %3) "
                                       "SELECT %9, %4, %5 WHERE %8NOT EXISTS (SELECT 1 FROM %1 WHERE %6); "
                                       "UPDATE %1 SET %7 WHERE %6;")
                            .arg(table, keys, figureColumns.join(QStringLiteral(", ")),
                                keySources(totals, QStringLiteral("NEW.")).join(QStringLiteral(", ")),
                                zeros.join(QStringLiteral(", ")), keyMatch(totals, QStringLiteral("NEW.")),
                                movedFigures(totals, QStringLiteral("NEW."), QStringLiteral("+")),
                                counted(totals, QStringLiteral("NEW.")), newId);
    const QString take = QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
                             .arg(table, movedFigures(totals, QStringLiteral("OLD."), QStringLiteral("-")),
                                 keyMatch(totals, QStringLiteral("OLD.")));
    const QStringList names = totalsTriggerNames(totals);
    const QString source = quoted(totals.source);
    QStringList statements;
    statements << (QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                       .arg(quoted(names.at(0)), source, add));
    statements << (QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
                       .arg(quoted(names.at(1)), source, take));
    statements << (QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
                       .arg(quoted(names.at(2)), updateOf.join(QStringLiteral(", ")), source, take, add));
    return statements;
}

QStringList keepRunningTotals(const RunningTotals &totals)
{
    const QString table = quoted(totals.table);
    QStringList keyColumns;
    for (const QString &key : totals.keys)
        keyColumns.append(quoted(key));
    QStringList figureColumns { QStringLiteral("\"row_count\""), QStringLiteral("\"amount_paise\"") };
    QStringList firstSums { QStringLiteral("count(*)"),
        QStringLiteral("coalesce(sum(%1), 0)").arg(paiseOf(quoted(totals.amount))) };
    for (const KeptSum &sum : totals.sums) {
        figureColumns << quoted(sum.column);
        firstSums << QStringLiteral("coalesce(sum(%1), 0)").arg(keptUnits(sum, QString()));
    }
    QStringList statements = totalsTriggers(totals, kRandomId);
    statements << (QStringLiteral("INSERT INTO %1 (\"id\", %2, %3) SELECT %8, %4, %5 FROM %6 "
                                  "WHERE %7TRUE GROUP BY %4")
                       .arg(table, keyColumns.join(QStringLiteral(", ")),
                           figureColumns.join(QStringLiteral(", ")),
                           keySources(totals, QString()).join(QStringLiteral(", ")),
                           firstSums.join(QStringLiteral(", ")), quoted(totals.source),
                           counted(totals, QString()), kRandomId));
    return statements;
}

// The same triggers with ids that sort by time; the rows already there take
// such ids in the order they were made (their rowids, a millisecond apart
// back from now), so the id index is written once, in order, and from then
// on only at its end.
QStringList timeOrderedTotalsIds(const RunningTotals &totals)
{
    const QString table = quoted(totals.table);
    QStringList statements;
    for (const QString &name : totalsTriggerNames(totals))
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(name));
    statements << totalsTriggers(totals,
        timeOrderedId(
            QStringLiteral("0"), QStringLiteral("(SELECT coalesce(max(rowid), 0) + 1 FROM %1)").arg(table)));
    statements << QStringLiteral("UPDATE %1 SET \"id\" = ").arg(table)
            + timeOrderedId(QStringLiteral("(SELECT max(rowid) FROM %1) + 1 - rowid").arg(table),
                QStringLiteral("rowid"));
    return statements;
}

QStringList droppedTotals(const RunningTotals &totals)
{
    QStringList statements;
    for (const QString &name : totalsTriggerNames(totals))
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(name));
    statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(totals.table));
    return statements;
}

// SQLite cannot change NEW before a write, so a line is corrected right
// after it, in the same statement. The line's own trigger runs only when a
// copy differs from its document, so it never wakes itself.
QStringList keepCopiesOfParent(const CopiedFromParent &copied)
{
    QStringList columns;
    QStringList newColumns;
    QStringList oldColumns;
    QStringList fromNew;
    for (const QString &column : copied.columns) {
        columns << quoted(column);
        newColumns << QStringLiteral("NEW.") + quoted(column);
        oldColumns << QStringLiteral("OLD.") + quoted(column);
        fromNew << QStringLiteral("%1 = NEW.%1").arg(quoted(column));
    }
    const QString lines = quoted(copied.table);
    const QString parent = quoted(copied.parent);
    const QString key = quoted(copied.parentKey);
    const QString list = columns.join(QStringLiteral(", "));
    const QString parentsRow
        = QStringLiteral("(SELECT %1 FROM %2 WHERE \"id\" = NEW.%3)").arg(list, parent, key);
    const QString correct
        = QStringLiteral("UPDATE %1 SET (%2) = %3 WHERE rowid = NEW.rowid;").arg(lines, list, parentsRow);
    const QString prefix = QStringLiteral("copy_") + copied.table;
    QStringList statements;
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                      .arg(quoted(prefix + QStringLiteral("_insert")), lines, correct);
    statements << QStringLiteral(
        "CREATE TRIGGER %1 AFTER UPDATE OF %2, %3 ON %4 WHEN (%5) IS NOT %6 BEGIN %7 END")
                      .arg(quoted(prefix + QStringLiteral("_update")), key, list, lines,
                          newColumns.join(QStringLiteral(", ")), parentsRow, correct);
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN (%4) IS NOT (%5) "
                                 "BEGIN UPDATE %6 SET %7 WHERE %8 = NEW.\"id\"; END")
                      .arg(quoted(prefix + QStringLiteral("_follow")), list, parent,
                          oldColumns.join(QStringLiteral(", ")), newColumns.join(QStringLiteral(", ")), lines,
                          fromNew.join(QStringLiteral(", ")), key);
    statements << QStringLiteral("UPDATE %1 SET (%2) = (SELECT %2 FROM %3 WHERE %3.\"id\" = %1.%4)")
                      .arg(lines, list, parent, key);
    return statements;
}

// The value of a row (`prefix` "NEW." or "") in paise. The inner rounding
// to four places drops the binary noise of the product (1.005 * 100 is
// 100.4999...), so the paisa is rounded as the exact decimals would be.
QString keptValueOf(const KeptValue &kept, const QString &prefix)
{
    return QStringLiteral("CAST(round(round(coalesce(%1%2, 0) * coalesce(%1%3, 0) * 100, 4)) AS INTEGER)")
        .arg(prefix, quoted(kept.quantity), quoted(kept.price));
}

// As the lines' copies: the row is corrected right after its write, and
// the correcting update finds nothing left to correct.
QStringList keepRowValue(const KeptValue &kept)
{
    const QString table = quoted(kept.table);
    const QString column = quoted(kept.column);
    const QString newValue = keptValueOf(kept, QStringLiteral("NEW."));
    const QString correct
        = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE rowid = NEW.rowid;").arg(table, column, newValue);
    const QString prefix = QStringLiteral("value_") + kept.table + QLatin1Char('_') + kept.column;
    QStringList statements;
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                      .arg(quoted(prefix + QStringLiteral("_insert")), table, correct);
    statements << QStringLiteral(
        "CREATE TRIGGER %1 AFTER UPDATE OF %2, %3, %4 ON %5 WHEN NEW.%4 IS NOT %6 BEGIN %7 END")
                      .arg(quoted(prefix + QStringLiteral("_update")), quoted(kept.quantity),
                          quoted(kept.price), column, table, newValue, correct);
    statements << QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, column, keptValueOf(kept, QString()));
    return statements;
}

// A stock in millionths of a unit (`row` "NEW.", "OLD." or "b.").
QString stockMicros(const QString &row, const QString &stock)
{
    return unitsOf(row + quoted(stock), 6);
}

// An item's one stock value (`row` "NEW." or ""): with batches, their value
// plus its stock beyond them at its price, the product rounded once as
// keptValueOf rounds; without, its own kept value.
QString oneStockValue(const BatchedStockValue &kept, const QString &row)
{
    const QString beyond = QStringLiteral("(%1 - coalesce(%2%3, 0))")
                               .arg(stockMicros(row, kept.item.quantity), row, quoted(kept.batchStock));
    return QStringLiteral("(CASE WHEN coalesce(%1%2, 0) > 0 THEN coalesce(%1%3, 0) + CAST(round(round(%4 * "
                          "coalesce(%1%5, 0) / 10000.0, 4)) AS INTEGER) ELSE %6 END)")
        .arg(row, quoted(kept.batchCount), quoted(kept.batchValue), beyond, quoted(kept.item.price),
            keptValueOf(kept.item, row));
}

// The item's batch figures moved by one batch row (`row` "NEW." or "OLD.";
// `sign` "+" or "-"), the batch's value as its own kept value has it.
QString movedBatch(const BatchedStockValue &kept, const QString &row, const QString &sign)
{
    return QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) %3 1, %4 = coalesce(%4, 0) %3 %5, %6 = "
                          "coalesce(%6, 0) %3 %7 WHERE \"id\" = %8%9 AND \"company_id\" IS %8\"company_id\";")
        .arg(quoted(kept.item.table), quoted(kept.batchCount), sign, quoted(kept.batchStock),
            stockMicros(row, kept.batch.quantity), quoted(kept.batchValue), keptValueOf(kept.batch, row), row,
            quoted(kept.itemKey));
}

// The item's kept value takes the new rule (its plain triggers go); its
// batch figures are counted from its batches when it is written whole (an
// undo writes back what it read), and moved by every write of a batch
// after it. The item is corrected right after its write, as for the copies.
QStringList keepBatchedStockValue(const BatchedStockValue &kept)
{
    const QString items = quoted(kept.item.table);
    const QString batches = quoted(kept.batch.table);
    const QString value = quoted(kept.item.column);
    const QString itemPrefix
        = QStringLiteral("value_") + kept.item.table + QLatin1Char('_') + kept.item.column;
    const QString fromBatches
        = QStringLiteral("(SELECT count(*), coalesce(sum(%1), 0), coalesce(sum(%2), 0) FROM %3 AS b WHERE "
                         "b.%4 = %5\"id\" AND b.\"company_id\" IS %5\"company_id\")");
    const QString batchFigures
        = QStringLiteral("(%1, %2, %3)")
              .arg(quoted(kept.batchCount), quoted(kept.batchStock), quoted(kept.batchValue));
    const auto countedFrom = [&](const QString &item) {
        return fromBatches.arg(stockMicros(QStringLiteral("b."), kept.batch.quantity),
            keptValueOf(kept.batch, QStringLiteral("b.")), batches, quoted(kept.itemKey), item);
    };
    QStringList statements;
    for (const char *when : { "_insert", "_update" })
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1")
                          .arg(quoted(itemPrefix + QString::fromLatin1(when)));
    statements << QStringLiteral("UPDATE %1 SET %2 = %3").arg(items, batchFigures, countedFrom(items + '.'));
    statements << QStringLiteral("UPDATE %1 SET %2 = %3").arg(items, value, oneStockValue(kept, QString()));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN UPDATE %2 SET %3 = %4 WHERE "
                                 "rowid = NEW.rowid; END")
                      .arg(quoted(itemPrefix + QStringLiteral("_insert")), items, batchFigures,
                          countedFrom(QStringLiteral("NEW.")));
    const QString newValue = oneStockValue(kept, QStringLiteral("NEW."));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2, %3, %4, %5, %6, %7 ON %8 WHEN NEW.%4 "
                                 "IS NOT %9 BEGIN UPDATE %8 SET %4 = %9 WHERE rowid = NEW.rowid; END")
                      .arg(quoted(itemPrefix + QStringLiteral("_update")), quoted(kept.item.quantity),
                          quoted(kept.item.price), value, quoted(kept.batchCount), quoted(kept.batchStock),
                          quoted(kept.batchValue), items, newValue);
    const QString batchPrefix = QStringLiteral("batched_value_") + kept.batch.table;
    const QString add = movedBatch(kept, QStringLiteral("NEW."), QStringLiteral("+"));
    const QString take = movedBatch(kept, QStringLiteral("OLD."), QStringLiteral("-"));
    QStringList changed;
    for (const QString &column :
        { kept.batch.quantity, kept.batch.price, kept.itemKey, QStringLiteral("company_id") })
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(quoted(column));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                      .arg(quoted(batchPrefix + QStringLiteral("_insert")), batches, add);
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
                      .arg(quoted(batchPrefix + QStringLiteral("_delete")), batches, take);
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2, %3, %4, \"company_id\" ON %5 WHEN %6 "
                                 "BEGIN %7 %8 END")
                      .arg(quoted(batchPrefix + QStringLiteral("_update")), quoted(kept.batch.quantity),
                          quoted(kept.batch.price), quoted(kept.itemKey), batches,
                          changed.join(QStringLiteral(" OR ")), take, add);
    return statements;
}

// sorvik_last_digit_run is registered on every connection (SqliteDatabase).
// The row is corrected right after its write, as for the copies above.
QStringList keepLastDigitRun(const LastDigitRun &digits)
{
    const QString table = quoted(digits.table);
    const QString source = quoted(digits.source);
    const QString column = quoted(digits.column);
    const QString correct
        = QStringLiteral("UPDATE %1 SET %2 = sorvik_last_digit_run(NEW.%3) WHERE rowid = NEW.rowid;")
              .arg(table, column, source);
    const QString prefix = QStringLiteral("digits_") + digits.table + QLatin1Char('_') + digits.column;
    return { QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                 .arg(quoted(prefix + QStringLiteral("_insert")), table, correct),
        QStringLiteral(
            "CREATE TRIGGER %1 AFTER UPDATE OF %2, %3 ON %4 WHEN NEW.%3 IS NOT sorvik_last_digit_run(NEW.%2) "
            "BEGIN %5 END")
            .arg(quoted(prefix + QStringLiteral("_update")), source, column, table, correct),
        QStringLiteral("UPDATE %1 SET %2 = sorvik_last_digit_run(%3)").arg(table, column, source) };
}

} // namespace

void applySchemaSteps(SqliteDatabase &db, const QList<SchemaStep> &steps, const SchemaProgress &progress)
{
    qint64 applied = 0;
    db.run(QStringLiteral("PRAGMA user_version"), {}, [&](const SqlRow &row) { applied = row.integer(0); });

    int last = int(applied);
    int pending = 0;
    for (const SchemaStep &step : steps) {
        if (step.version <= last && step.version > applied)
            throw SqliteFailure(1, QStringLiteral("schema step %1 is out of order").arg(step.version));
        if (step.version > applied) {
            last = step.version;
            ++pending;
        }
    }

    // Each step commits with its number: an upgrade stopped halfway goes on
    // from the last whole step, and a step is never seen in part.
    int done = 0;
    for (const SchemaStep &step : steps) {
        if (step.version <= applied)
            continue;
        if (progress)
            progress(++done, pending);
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (const SchemaStatement &statement : renderSchemaStep(step, sqliteDialect())) {
                if (statement.fillsDefault)
                    db.run(statement.sql,
                        { toStoredValue(*statement.fillsDefault, statement.fillsDefault->defaultValue) });
                else
                    db.exec(statement.sql);
            }
            // An integer of our own, not outside input.
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(step.version));
            db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            db.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

} // namespace sorvik::backend::embedded
