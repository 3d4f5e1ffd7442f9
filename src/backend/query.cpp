/*
 * Collects one table operation in a QuerySpec through chained calls, then hands a copy to the
 * executor when a terminal call is made. The chain methods change m_spec and return the same
 * object; no executor is called before execute(), single(), maybeSingle() or count(). Those four
 * start the free coroutines, which adjust their own copy of the spec and, apart from the plain
 * execute(), check how many rows came back. A write must be named before select(), because
 * select() looks at the operation already set.
 */
#include "backend/query.h"

#include "backend/backend_error.h"

#include <algorithm>

namespace sorvik::backend {

namespace {

// Free coroutines holding their own copies: the builder may be gone before
// the task is awaited.
QCoro::Task<Records> run(std::shared_ptr<QueryExecutor> executor, QuerySpec spec)
{
    co_return co_await executor->execute(std::move(spec));
}

BackendError notSingle(qsizetype rows)
{
    return BackendError(QStringLiteral("JSON object requested, multiple (or no) rows returned"),
        QStringLiteral("PGRST116"), QStringLiteral("The result contains %1 rows").arg(rows));
}

// single() and maybeSingle() want a row back, from a write as well.
void expectRows(QuerySpec &spec, ResultShape shape)
{
    // The shape goes to the executor with the spec so that a write with the wrong row count can be
    // undone there; the size checks after the await come too late for that.
    spec.shape = shape;
    // A write without select() answers no rows, so single() would fail on a row it had just
    // written. A column list chosen by select() is kept.
    if (spec.operation != Operation::Select && !spec.returning) {
        spec.returning = true;
        spec.columns = QStringLiteral("*");
    }
}

QCoro::Task<Record> runSingle(std::shared_ptr<QueryExecutor> executor, QuerySpec spec)
{
    expectRows(spec, ResultShape::Single);
    const Records rows = co_await executor->execute(std::move(spec));
    if (rows.size() != 1)
        throw notSingle(rows.size());
    co_return rows.first();
}

QCoro::Task<std::optional<Record>> runMaybeSingle(std::shared_ptr<QueryExecutor> executor, QuerySpec spec)
{
    expectRows(spec, ResultShape::MaybeSingle);
    const Records rows = co_await executor->execute(std::move(spec));
    if (rows.size() > 1)
        throw notSingle(rows.size());
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<qint64> runCount(std::shared_ptr<QueryExecutor> executor, QuerySpec spec)
{
    // Overwrites whatever operation was set, so count() on a builder never writes.
    spec.operation = Operation::Select;
    spec.countOnly = true;
    spec.columns = QStringLiteral("*");
    // Paging must not reach the count: after range(20, 29), 45 matching rows still count as 45.
    spec.orders.clear();
    spec.limit.reset();
    spec.offset.reset();
    const Records rows = co_await executor->execute(std::move(spec));
    if (rows.size() != 1)
        throw notSingle(rows.size());
    co_return rows.first().value(QLatin1String("count")).toInteger();
}

} // namespace

Query::Query(std::shared_ptr<QueryExecutor> executor, QString table)
    : m_executor(std::move(executor))
{
    m_spec.table = std::move(table);
}

Query &Query::select(const QString &columns)
{
    m_spec.columns = columns;
    if (m_spec.operation != Operation::Select)
        m_spec.returning = true;
    return *this;
}

Query &Query::insert(const Record &row)
{
    return insert(Records { row });
}

Query &Query::insert(const Records &rows)
{
    m_spec.operation = Operation::Insert;
    m_spec.rows = rows;
    return *this;
}

Query &Query::update(const Record &changes)
{
    m_spec.operation = Operation::Update;
    m_spec.rows = Records { changes };
    return *this;
}

Query &Query::upsert(const Record &row, const QString &onConflict)
{
    return upsert(Records { row }, onConflict);
}

Query &Query::upsert(const Records &rows, const QString &onConflict)
{
    m_spec.operation = Operation::Upsert;
    m_spec.rows = rows;
    m_spec.onConflict = onConflict;
    return *this;
}

Query &Query::remove()
{
    m_spec.operation = Operation::Delete;
    return *this;
}

Query &Query::addFilter(const QString &column, FilterOp op, const QJsonValue &value, bool negated)
{
    // Filters add up, also on one column: gte() and lt() together keep both bounds.
    m_spec.filters.append(Filter { column, op, value, negated, {} });
    return *this;
}

Query &Query::anyOf(const QList<Filter> &alternatives)
{
    Filter group;
    group.anyOf.assign(alternatives.begin(), alternatives.end());
    // The group carries its alternatives only; its column stays empty and its op stays Eq, so code
    // reading filters must look at anyOf first.
    m_spec.filters.append(group);
    return *this;
}

Query &Query::eq(const QString &column, const QJsonValue &value)
{
    return addFilter(column, FilterOp::Eq, value);
}
Query &Query::neq(const QString &column, const QJsonValue &value)
{
    return addFilter(column, FilterOp::Neq, value);
}
Query &Query::gt(const QString &column, const QJsonValue &value)
{
    return addFilter(column, FilterOp::Gt, value);
}
Query &Query::gte(const QString &column, const QJsonValue &value)
{
    return addFilter(column, FilterOp::Gte, value);
}
Query &Query::lt(const QString &column, const QJsonValue &value)
{
    return addFilter(column, FilterOp::Lt, value);
}
Query &Query::lte(const QString &column, const QJsonValue &value)
{
    return addFilter(column, FilterOp::Lte, value);
}

Query &Query::like(const QString &column, const QString &pattern)
{
    return addFilter(column, FilterOp::Like, pattern);
}

Query &Query::ilike(const QString &column, const QString &pattern)
{
    return addFilter(column, FilterOp::ILike, pattern);
}

Query &Query::in(const QString &column, const QJsonArray &values)
{
    return addFilter(column, FilterOp::In, values);
}

Query &Query::is(const QString &column, const QJsonValue &nullOrBool)
{
    return addFilter(column, FilterOp::Is, nullOrBool);
}

Query &Query::inIdsOf(const QString &column, const Query &rows)
{
    // Takes the table and filters as they are now; later calls on `rows` change nothing here.
    // Copies of the spec share this one read-only object.
    Filter filter { column, FilterOp::InIdsOf, QJsonValue(), false, {},
        std::make_shared<const IdRows>(IdRows { rows.spec().table, rows.spec().filters }) };
    m_spec.filters.append(std::move(filter));
    return *this;
}

Query &Query::notFilter(const QString &column, FilterOp op, const QJsonValue &value)
{
    return addFilter(column, op, value, true);
}

Query &Query::order(const QString &column, bool ascending, std::optional<bool> nullsFirst)
{
    m_spec.orders.append(Order { column, ascending, nullsFirst });
    return *this;
}

Query &Query::limit(int count)
{
    // Shares its field with range(), so the later of the two calls wins.
    m_spec.limit = count;
    return *this;
}

Query &Query::firstPer(const QString &column)
{
    m_spec.firstPer = column;
    return *this;
}

Query &Query::range(int from, int to)
{
    // A negative start counts as 0, and both ends are included: range(20, 29) gives offset 20 and
    // limit 10, range(-5, 9) offset 0 and limit 10, range(5, 3) limit 0.
    m_spec.offset = std::max(0, from);
    m_spec.limit = std::max(0, to - std::max(0, from) + 1);
    return *this;
}

QCoro::Task<Records> Query::execute() const
{
    return run(m_executor, m_spec);
}

QCoro::Task<Record> Query::single() const
{
    return runSingle(m_executor, m_spec);
}

QCoro::Task<std::optional<Record>> Query::maybeSingle() const
{
    return runMaybeSingle(m_executor, m_spec);
}

QCoro::Task<qint64> Query::count() const
{
    return runCount(m_executor, m_spec);
}

QString exactPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        // The escape character itself is escaped too, or a backslash in the text would change how
        // the next character is read: 50%_a becomes 50\%\_a.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString containsPattern(const QString &text)
{
    // The outer wildcards go on after escaping so that they stay wildcards; an empty text gives
    // %%, which matches every text.
    return QLatin1Char('%') + exactPattern(text) + QLatin1Char('%');
}

QString startsWithPattern(const QString &text)
{
    return exactPattern(text) + QLatin1Char('%');
}

} // namespace sorvik::backend
