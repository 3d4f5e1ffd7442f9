#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace sorvik::backend {

// How a column's values are stored, returned and compared.
enum class ColumnKind {
    Text,
    Number, // double precision
    Integer, // whole number
    Boolean, // returned as a JSON boolean
    Json, // returned as a JSON object or array
    Date, // ISO calendar date; compares by date
    Timestamp, // ISO date-time; a date-only bound compares as its midnight
};

// Values the server makes when an insert leaves the column out.
enum class ServerDefault {
    None,
    Uuid, // random text id
    Now, // current UTC time, ISO with milliseconds and "Z"
    // Copied from the row's document by the database itself (a
    // CopiedFromParent change): a writer may leave it out, even when the
    // column is required, and whatever it sends is replaced.
    FromDocument,
};

enum class OnDelete { Restrict, Cascade, SetNull };

struct ForeignKey
{
    QString table;
    QString column = QStringLiteral("id");
    OnDelete onDelete = OnDelete::Restrict;
};

struct ColumnDef
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    ServerDefault serverDefault = ServerDefault::None;
    QJsonValue defaultValue = QJsonValue::Undefined; // plain default when the insert omits it
    bool notNull = false;
    std::optional<ForeignKey> references;
};

struct TableDef
{
    QString name;
    QString primaryKey = QStringLiteral("id");
    QList<ColumnDef> columns;
    QList<QStringList> uniqueKeys; // besides the primary key; upserts use these
    QList<QStringList> indexes;
};

// One numbered change to the schema. Steps are applied in order, once each;
// the database remembers the number of the last step applied. Later work adds
// steps at the end and never edits an applied one.
struct AddColumn
{
    QString table;
    ColumnDef column;
};
struct AddIndex
{
    QString table;
    QStringList columns;
};
// An index an earlier step made (AddIndex, same table and columns) that
// readers no longer use: it would only slow every write.
struct DropIndex
{
    QString table;
    QStringList columns;
};
// A further sum beside `amount_paise`: a number column of the source in
// whole units of 10^-places, rounded per row, so it too is exact and
// returns to its old value when a row goes (quantities in millionths,
// Decimal's own units).
struct KeptSum
{
    QString column; // in the totals, e.g. "quantity_micros"
    QString source; // e.g. "quantity"
    int places = 2;
    // Counts the rows whose source is null instead of summing it (lines
    // saved before a column existed), so readers know where they still lie.
    bool countsNulls = false;
};
// Counts and paise sums of a table's rows per key, kept in step by the
// database itself on every insert, update and delete (and filled from the
// rows already there when the step runs), so a figure over the whole history
// reads a handful of rows. `table` must be made earlier with `totalsTable()`
// (schema/kept_totals.h, where every kept totals is declared).
struct RunningTotals
{
    QString table; // the totals: id, the keys, row_count, amount_paise, the sums
    QString source; // the table whose rows are counted
    QStringList keys; // grouping columns of `source`; nulls are kept as nulls
    QString amount; // the number column summed, rounded to the paisa per row
    QList<KeptSum> sums = {};
    // Keys kept as numbers (a tax rate), not as text.
    QStringList numberKeys = {};
    // With a key named "month": the source's date or date-time column whose
    // month that key holds (monthKeySql, schema/kept_totals.h).
    QString monthOf = {};
};
// Columns of a document's lines that repeat their document's (its company,
// its date), kept by the database whichever client wrote: set from the
// document when a line is written or moved, followed when the document
// changes, and filled for the lines already there when the step runs. The
// columns are named alike in both tables and added (AddColumn) before this
// change; a writer may leave them out.
struct CopiedFromParent
{
    QString table; // the lines
    QString parentKey; // the lines' column naming their document
    QString parent; // the documents, keyed by "id"
    QStringList columns; // the copied columns
};
// A value unique within its scope from now on (a document's number within
// its company), by a unique index on the scope and the column. Rows already
// repeating an older row's value are kept as they are and stay readable:
// the step sets their `keptColumn` (a boolean added before, defaulting to
// false) and the index leaves them out, as it leaves out empty values.
// The oldest row of each repeat (by created_at, then id) holds the value.
struct UniqueFromNow
{
    QString table;
    QStringList scope; // e.g. {"company_id"}
    QString column; // e.g. "bill_number"
    QString keptColumn;
};
// An UniqueFromNow change's index (same table, scope, column and kept
// column) made again over every row that has a number, so one index serves
// every look-up by number as well as the uniqueness: a row the partial
// index left out (a marked repeat, an empty number) carries its own id as a
// last key column, the others carry '' and so stay unique. The number
// follows the scope's first column at once, so a look-up by company and
// number alone (a free number for a proposal) reads it too.
struct UniqueOverEveryNumber
{
    QString table;
    QStringList scope;
    QString column;
    QString keptColumn;
};
// A row's value in whole paise kept by the database: one number column
// times another (stock times unit price), rounded to the paisa, set on every
// insert and every change of either, and filled for the rows already there.
// Whatever a writer sends for it is replaced, so a sum of values over many
// rows is one aggregate. The integer column is added (AddColumn) before.
struct KeptValue
{
    QString table;
    QString column; // e.g. "stock_value_paise"
    QString quantity; // e.g. "current_stock"
    QString price; // e.g. "purchase_price"
};
// A whole-number column holding the last run of digits of a text column of
// the same row (RCP-2024-0007 gives 7, R-500 gives 500; null without digits;
// a run beyond 64 bits gives 0), kept by the database on every insert and
// update whichever client wrote, and filled for the rows already there. The
// column is added (AddColumn) before this change; a writer leaves it out.
// Its max() answers "the highest number used" in one aggregate.
struct LastDigitRun
{
    QString table;
    QString source; // e.g. "receipt_number"
    QString column; // e.g. "receipt_digits"
};
// A unique key a table was made with (TableDef::uniqueKeys, same columns)
// that no longer holds: its rows may now repeat those values.
struct DropUniqueKey
{
    QString table;
    QStringList columns;
};
// A document's cost of goods filled in once for the documents already
// there: Σ over its lines of the units times the purchase price of the
// line's batch (a line without a batch costs nothing), rounded to the paisa
// once per document. The number column is added (AddColumn) before; from
// then on the program keeps it as it writes documents and prices.
struct DocumentCostFill
{
    QString table; // e.g. "sale_bills"
    QString column; // e.g. "cost_amount"
    QString lines; // e.g. "sale_bill_items"
    QString parentKey; // e.g. "sale_bill_id"
    QStringList units; // the line columns whose sum is costed, e.g. "quantity"
    QString batches = QStringLiteral("batches");
    QString batchKey = QStringLiteral("batch_id");
    QString price = QStringLiteral("purchase_price");
};
// The counter of a numbered series (`document_number_counters`) filled
// from the history for every company whose series has none yet (or one not
// counted yet), as a proposal would count it the first time: the highest
// "<prefix>-<digits>" among the company's fifty newest numbers with the
// prefix. The prefix is the one the company's settings row keeps, else
// `prefix`. A company without such a number keeps no counter.
struct NumberCounterFill
{
    QString table; // "sale_bills"
    QString column; // "bill_number"
    QString prefix; // "INV"
    QString settings = {}; // "bill_settings", one row per company
    QString settingsColumn = {}; // "bill_prefix"
};
// Every counter of the table's series (`document_number_counters`) raised
// to the highest number its prefix holds in the company's history, read as
// a proposal reads a number: the digits right after "<prefix>-", whatever
// follows them. A counter is never lowered; one not counted yet stays so.
struct NumberCounterRaise
{
    QString table; // "sale_bills"
    QString column; // "bill_number"
};
// A RunningTotals change's rows made from now on take ids that sort by the
// time they were made, as the program's own rows do, and the rows already
// there take such ids in the order they were made: a new key's row then
// lands at the end of the id index instead of on a page of its own. Every
// figure stays as it was. The database keeps the triggers (and the fill)
// of the same `totals` otherwise unchanged.
struct TimeOrderedTotalsIds
{
    RunningTotals totals;
};
// A RunningTotals change's table and what kept it go: every write of its
// source moved figures no reader asks for (a later change may keep the
// table again, with other figures).
struct DropRunningTotals
{
    RunningTotals totals;
};
// An item's kept value (`item`, a KeptValue made before) made the one stock
// value: an item with batches is worth its batches' kept values (`batch`,
// a KeptValue too) plus the stock it holds beyond them at its own price,
// rounded once; one without batches, its stock at its price. The item's
// row keeps how many batches of its company it has, their stock (in
// millionths) and their value, moved by the database on every write of a
// batch, whichever client wrote, and filled for the rows already there;
// the three integer columns are added (AddColumn) before. The stock's whole
// value is then one sum over the items.
struct BatchedStockValue
{
    KeptValue item; // e.g. items.stock_value_paise from current_stock and purchase_price
    KeptValue batch; // e.g. batches.stock_value_paise from batch_stock and purchase_price
    QString itemKey; // the batches' column naming their item, e.g. "item_id"
    QString batchCount; // on the items, e.g. "batch_count"
    QString batchStock; // on the items, e.g. "batch_stock_micros"
    QString batchValue; // on the items, e.g. "batch_value_paise"
};
using SchemaChange = std::variant<TableDef, AddColumn, AddIndex, RunningTotals, CopiedFromParent,
    UniqueFromNow, KeptValue, LastDigitRun, DropIndex, DropUniqueKey, DocumentCostFill, UniqueOverEveryNumber,
    NumberCounterFill, NumberCounterRaise, TimeOrderedTotalsIds, DropRunningTotals, BatchedStockValue>;

struct SchemaStep
{
    int version;
    QList<SchemaChange> changes;
};

// Every step of the program's schema, oldest first.
const QList<SchemaStep> &schemaSteps();

// The running totals the steps leave kept, in the order they were made:
// each RunningTotals change less those a later step dropped.
QList<RunningTotals> keptRunningTotals(const QList<SchemaStep> &steps = schemaSteps());

} // namespace sorvik::backend
