/*
 * Checks running totals by building the same map twice: recomputed() adds up the source rows,
 * kept() reads the totals table, and both file their figures under the key values joined into one
 * text. outOfStep() compares the two maps for each of a source's totals, and everyTotalOutOfStep()
 * repeats that for each source in the schema. Amounts are turned into whole units first, so the
 * comparison is exact. Both sides must follow the same rules on keys and on what is left out, or
 * sound totals would be reported as different.
 */
#pragma once

// Totals the database keeps in step with their rows, compared with a
// recomputation from those rows: after any writes they must be equal.
#include "backend/backend_client.h"
#include "backend/schema.h"
#include "support/await.h"

#include <QMap>
#include <QStringList>

#include <cmath>

namespace sorvik::test::kept_totals {

using backend::BackendClient;
using backend::KeptSum;
using backend::Record;
using backend::Records;
using backend::RunningTotals;

// Equality also compares the length and order of the sums, so both sides must add one entry for
// each KeptSum, zeros included.
struct Figures
{
    qint64 rows = 0;
    qint64 paise = 0;
    QList<qint64> sums; // the further sums, in the totals' order
    bool operator==(const Figures &other) const = default;
};

using TotalsByKey = QMap<QString, Figures>;

// Nulls and empty text stay apart; numbers read as numbers.
inline QString keyPart(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("<null>");
    // Text gets quotes and numbers do not: the number 5 gives 5 and the text 5 gives "5", so the
    // two never share a key.
    if (value.isDouble())
        return QString::number(value.toDouble());
    return QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

// A source row's value of a key: a "month" key is its date's month.
inline QJsonValue sourceKey(const Record &row, const RunningTotals &totals, const QString &key)
{
    // The first seven characters of a date in year-month-day form: 2024-03-15 gives 2024-03. A
    // date that is not text becomes a null key. Without a monthOf column, "month" is read like any
    // other key.
    if (key == QLatin1String("month") && !totals.monthOf.isEmpty()) {
        const QJsonValue date = row.value(totals.monthOf);
        return date.isString() ? QJsonValue(date.toString().left(7)) : QJsonValue();
    }
    return row.value(key);
}

inline qint64 unitsOf(const QJsonValue &value, int places)
{
    // Rounded, not cut: 19.99 times 100 is slightly below 1999 in floating point and would lose a
    // unit. A null value counts as 0.
    return std::llround(value.toDouble() * std::pow(10.0, places));
}

inline TotalsByKey recomputed(BackendClient &client, const RunningTotals &totals)
{
    TotalsByKey byKey;
    const Records rows
        = sorvik::test::await(client.from(totals.source).select(QStringLiteral("*")).execute());
    for (const Record &row : rows) {
        if (totals.keys.contains(QStringLiteral("company_id"))
            && row.value(QStringLiteral("company_id")).isNull())
            continue; // rows without a company are not counted
        QStringList parts;
        for (const QString &key : totals.keys)
            parts << keyPart(sourceKey(row, totals, key));
        // The first row of a key creates its figures with zeros, so a key without rows has no
        // entry at all.
        Figures &figures = byKey[parts.join(QLatin1Char('|'))];
        figures.rows += 1;
        figures.paise += unitsOf(row.value(totals.amount), 2);
        // Adds the zeros at a key's first row and changes nothing at later ones.
        figures.sums.resize(totals.sums.size());
        for (qsizetype i = 0; i < totals.sums.size(); ++i) {
            const KeptSum &sum = totals.sums.at(i);
            const QJsonValue value = row.value(sum.source);
            // A sum that counts nulls adds 1 for each row without a value: null, 5, null gives 2.
            // Any other sum adds the value in its own units, so 5 with two places adds 500.
            figures.sums[i] += sum.countsNulls ? qint64(value.isNull() || value.isUndefined())
                                               : unitsOf(value, sum.places);
        }
    }
    return byKey;
}

inline TotalsByKey kept(BackendClient &client, const RunningTotals &totals)
{
    TotalsByKey byKey;
    const Records rows = sorvik::test::await(client.from(totals.table).select(QStringLiteral("*")).execute());
    for (const Record &row : rows) {
        QStringList parts;
        for (const QString &key : totals.keys)
            parts << keyPart(row.value(key));
        const QString key = parts.join(QLatin1Char('|'));
        // The map holds one entry per key, so a later row that is not all zero replaces the
        // earlier one; the warning is the only trace of the first.
        if (byKey.contains(key))
            qWarning("two totals rows for %s", qPrintable(key));
        Figures figures { qint64(row.value(QStringLiteral("row_count")).toDouble()),
            qint64(row.value(QStringLiteral("amount_paise")).toDouble()), {} };
        // A totals row may be skipped only if every figure is zero, since recomputed() has no
        // entry for such a key. One with 0 rows but 5 paise left stays in and shows up as a
        // difference.
        bool empty = figures.rows == 0 && figures.paise == 0;
        for (const KeptSum &sum : totals.sums) {
            figures.sums << qint64(row.value(sum.column).toDouble());
            empty = empty && figures.sums.constLast() == 0;
        }
        if (empty)
            continue; // a key whose rows all went
        byKey.insert(key, figures);
    }
    return byKey;
}

inline QString describe(const TotalsByKey &byKey)
{
    QStringList lines;
    // A QMap runs in key order, so the kept and the recomputed text list their keys alike and can
    // be compared by eye.
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        QStringList sums;
        for (const qint64 sum : it->sums)
            sums << QString::number(sum);
        lines << QStringLiteral("%1: %2 rows, %3 paise %4")
                     .arg(it.key())
                     .arg(it->rows)
                     .arg(it->paise)
                     .arg(sums.join(QLatin1Char(',')));
    }
    return lines.join(QStringLiteral("; "));
}

inline QList<RunningTotals> totalsOf(const QString &source)
{
    QList<RunningTotals> found;
    for (const RunningTotals &totals : backend::keptRunningTotals()) {
        if (totals.source == source)
            found << totals;
    }
    // Ends the program because an empty list would make outOfStep() find no problems, and a
    // mistyped source would pass as in step.
    if (found.isEmpty())
        qFatal("no running totals for %s", qPrintable(source));
    return found;
}

// What differs between each of the source's kept totals and a
// recomputation; empty when none.
inline QString outOfStep(BackendClient &client, const QString &source, const QString &when)
{
    QStringList problems;
    for (const RunningTotals &totals : totalsOf(source)) {
        // Two separate reads, each of which may turn the event loop: writes to the source must
        // have ended before, or one landing in between shows up as a difference.
        const TotalsByKey expected = recomputed(client, totals);
        const TotalsByKey actual = kept(client, totals);
        if (actual != expected)
            problems << QStringLiteral("%1 after %2\n  kept:       %3\n  recomputed: %4")
                            .arg(totals.table, when, describe(actual), describe(expected));
    }
    return problems.join(QLatin1Char('\n'));
}

// The same for every kept total of the schema, whatever its rows.
inline QString everyTotalOutOfStep(BackendClient &client, const QString &when)
{
    QStringList sources;
    for (const RunningTotals &totals : backend::keptRunningTotals()) {
        // Several totals can share a source, and outOfStep() covers all of them, so listing a
        // source twice would repeat its problems.
        if (!sources.contains(totals.source))
            sources << totals.source;
    }
    QStringList problems;
    for (const QString &source : std::as_const(sources)) {
        const QString problem = outOfStep(client, source, when);
        if (!problem.isEmpty())
            problems << problem;
    }
    return problems.join(QLatin1Char('\n'));
}

} // namespace sorvik::test::kept_totals
