#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace sorvik::backend {

// One row of a backend table, keyed by column name, exactly as the hosted REST
// interface returns it.
using Record = QJsonObject;
using Records = QList<Record>;

enum class FilterOp { Eq, Neq, Gt, Gte, Lt, Lte, Like, ILike, In, Is, InIdsOf };

struct IdRows;

struct Filter
{
    QString column;
    FilterOp op = FilterOp::Eq;
    QJsonValue value; // an array for In; null, true or false for Is
    bool negated = false; // not(column, op, value)
    // When not empty the filter holds where any of these holds, as the hosted
    // client's or(); column, op and value are then unused.
    std::vector<Filter> anyOf;
    // For InIdsOf: the rows whose ids the column holds (value is unused).
    std::shared_ptr<const IdRows> idRows = nullptr;
};

// The rows of `table` that `filters` match, read by the database in the
// same statement as the query that names them (inIdsOf()).
struct IdRows
{
    QString table;
    QList<Filter> filters;
};

struct Order
{
    QString column;
    bool ascending = true;
    std::optional<bool> nullsFirst; // unset: Postgres' default (nulls last ascending, first descending)
};

enum class Operation { Select, Insert, Update, Upsert, Delete };

// What the caller expects back. A backend refuses (and undoes a write) when
// single() meets other than one row, or maybeSingle() more than one.
enum class ResultShape { Many, Single, MaybeSingle };

// Everything one call says: plain data, copied into the task that runs it.
struct QuerySpec
{
    QString table;
    Operation operation = Operation::Select;
    QString columns = QStringLiteral("*"); // select list, or the returning list after a write
    bool returning = false; // a write followed by select()
    Records rows; // insert and upsert rows; the one update row
    QString onConflict; // upsert's conflict column(s), comma separated
    QList<Filter> filters;
    QList<Order> orders;
    std::optional<int> limit;
    std::optional<int> offset; // rows skipped before the limit applies
    ResultShape shape = ResultShape::Many;
    bool countOnly = false; // a select answering one row {"count": n} instead of its rows
    // A select of, for each value of this column's `in` filter, only the
    // first row the other filters and the order pick (firstPer()).
    QString firstPer;
};

// Runs a finished query. The embedded backend and the hosted one each provide
// one; a transaction provides its own.
class QueryExecutor
{
public:
    virtual ~QueryExecutor() = default;
    virtual QCoro::Task<Records> execute(QuerySpec spec) = 0;
};

// A query being built, as in the hosted client:
//   co_await backend.from("sale_bills").select("*, parties(party_name)")
//       .eq("company_id", id).order("bill_date", false).execute();
//   co_await backend.from("parties").insert(row).select("id").single();
// The terminal calls copy the query into the task, so a builder may go away
// before its task is awaited. Failures throw BackendError.
class Query
{
public:
    Query(std::shared_ptr<QueryExecutor> executor, QString table);

    // Select, or after a write: return the written rows with these columns.
    // A select list may hold aggregates instead of plain columns, as the
    // hosted service's does: "amount.sum()", "total:amount.sum()",
    // "count()", "price.min()", "price.max()", "price.avg()". Plain columns
    // beside them group the rows ("party_type, balance.sum()"), and a
    // timestamp cast to its day groups by day ("bill_date::date").
    // An aggregate is named after its function unless given an alias.
    Query &select(const QString &columns = QStringLiteral("*"));
    Query &insert(const Record &row);
    Query &insert(const Records &rows);
    Query &update(const Record &changes);
    Query &upsert(const Record &row, const QString &onConflict = QStringLiteral("id"));
    Query &upsert(const Records &rows, const QString &onConflict = QStringLiteral("id"));
    Query &remove(); // delete

    Query &eq(const QString &column, const QJsonValue &value);
    Query &neq(const QString &column, const QJsonValue &value);
    Query &gt(const QString &column, const QJsonValue &value);
    Query &gte(const QString &column, const QJsonValue &value);
    Query &lt(const QString &column, const QJsonValue &value);
    Query &lte(const QString &column, const QJsonValue &value);
    Query &like(const QString &column, const QString &pattern);
    Query &ilike(const QString &column, const QString &pattern);
    Query &in(const QString &column, const QJsonArray &values);
    Query &is(const QString &column, const QJsonValue &nullOrBool);
    // not(column, operator, value), e.g. notFilter("role", FilterOp::Eq, "Owner").
    Query &notFilter(const QString &column, FilterOp op, const QJsonValue &value);
    // Rows that match any of the filters (each a plain column filter), e.g.
    // anyOf({{"bill_number", FilterOp::ILike, pattern}, {"party_id", FilterOp::In, ids}}).
    Query &anyOf(const QList<Filter> &alternatives);
    // Rows whose `column` holds the id of a row of `rows`' table that its
    // filters match (its select list, order and limit do not count), in one
    // statement: e.g. a period's lines found through their documents' own
    // date index and then the lines' index by document.
    Query &inIdsOf(const QString &column, const Query &rows);

    Query &order(const QString &column, bool ascending = true, std::optional<bool> nullsFirst = {});
    Query &limit(int count);
    // For each value of `column`'s in() filter, only the first row that the
    // other filters match, by the query's order (any row of the value when it
    // orders by nothing else): one indexed look-up per value, however many
    // rows each value has. An aggregate then sums those rows alone.
    Query &firstPer(const QString &column);
    // Rows from..to (both counted from 0, both included) of the ordered
    // result, as the hosted client's range().
    Query &range(int from, int to);

    // All matching (or written) rows; a write without select() gives none.
    QCoro::Task<Records> execute() const;
    // Exactly one row, else a BackendError (code "PGRST116"); a write that
    // would return another count is undone. On a write without select(),
    // these return the whole written row.
    QCoro::Task<Record> single() const;
    // One row or none; more than one is a BackendError (code "PGRST116").
    QCoro::Task<std::optional<Record>> maybeSingle() const;
    // How many rows the filters match, without reading them (a head-only
    // count). Limit and order do not apply.
    QCoro::Task<qint64> count() const;

    const QuerySpec &spec() const { return m_spec; }

private:
    Query &addFilter(const QString &column, FilterOp op, const QJsonValue &value, bool negated = false);

    std::shared_ptr<QueryExecutor> m_executor;
    QuerySpec m_spec;
};

// The ilike pattern that finds `text` anywhere, with "\\", "%" and "_" escaped.
QString containsPattern(const QString &text);

// `text` as a like / ilike pattern that matches it alone (wildcards escaped).
QString exactPattern(const QString &text);

// The pattern of every text that starts with `text`.
QString startsWithPattern(const QString &text);

} // namespace sorvik::backend
