#pragma once

#include "backend/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvik::backend::embedded {

// How one database spells what differs between the two: the same tables,
// columns, keys and indexes are written from one definition for both.
struct SchemaDialect
{
    std::function<QString(ColumnKind)> columnType;
    // What follows "PRIMARY KEY" on the key column's line.
    QString primaryKeySuffix;
    // The ON DELETE clause of a reference declared Restrict.
    QString restrictClause;
    // Keys and references carry names ("<table>_pkey", "<table>_<columns>_key",
    // "<table>_<column>_fkey") and unique keys are table constraints;
    // otherwise unique keys are unique indexes ("uq_<table>_<columns>").
    bool namedConstraints = false;
    // The placeholder of the one value an added column's default is bound as.
    QString placeholder = QStringLiteral("?");
    // Column lines and statements a database adds to every new table.
    QStringList extraColumns;
    std::function<QStringList(const QString &table)> afterCreate;
    // The triggers (and the first fill) that keep a running-totals table in
    // step with its rows; written per database, as trigger bodies differ.
    std::function<QStringList(const RunningTotals &totals)> runningTotals;
    // The triggers (and the first fill) that keep lines' copies of their
    // document's columns.
    std::function<QStringList(const CopiedFromParent &copied)> copiedFromParent;
    // The triggers (and the first fill) that keep a row's value column.
    std::function<QStringList(const KeptValue &kept)> keptValue;
    // The triggers (and the first fill) that keep a column's last digit run.
    std::function<QStringList(const LastDigitRun &digits)> lastDigitRun;
    // A stored number as the fill of a document's cost computes with it.
    std::function<QString(const QString &value)> exactNumber;
    // A sum of such products rounded to the paisa, half away from zero.
    std::function<QString(const QString &sum)> roundedCost;
    // The run of ASCII digits a text starts with ("206" of "0206A"), empty
    // when it starts with none.
    std::function<QString(const QString &text)> leadingDigits;
    // A new row id made by the database.
    QString newId;
    // The triggers of a running-totals table made again so that its new rows
    // take ids that sort by time, and the ids of its rows already there; no
    // statement where the database keeps its totals rows otherwise.
    std::function<QStringList(const RunningTotals &totals)> timeOrderedTotalsIds;
    // A running-totals table and what keeps it go.
    std::function<QStringList(const RunningTotals &totals)> droppedTotals;
    // The triggers (and the first fill) that keep an item's one stock value.
    std::function<QStringList(const BatchedStockValue &kept)> batchedStockValue;
    // Statements around a fill of existing rows (change notices held off).
    std::function<QStringList(const QString &table)> beforeFill;
    std::function<QStringList(const QString &table)> afterFill;
};

struct SchemaStatement
{
    QString sql;
    // Set when the statement binds this column's default value (existing
    // rows take the default of a column added later).
    std::optional<ColumnDef> fillsDefault;
};

// A schema name checked to be a plain identifier (BackendError 42602), quoted.
QString quoted(const QString &name);

// A kept totals key's value on a source row (`row` "NEW.", "OLD." or "" for
// the table itself): the column, or for a "month" key the month of its date
// (monthKeySql): the one form both backends' triggers keep their keys by.
QString totalsKeySource(const RunningTotals &totals, const QString &key, const QString &row);

// The statements of one schema step. Names are checked to be plain
// identifiers (BackendError 42602), then quoted.
QList<SchemaStatement> renderSchemaStep(const SchemaStep &step, const SchemaDialect &dialect);

} // namespace sorvik::backend::embedded
