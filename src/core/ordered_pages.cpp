#include "core/ordered_pages.h"

namespace sorvik::paging {

namespace {

const QString kOrderedId = QStringLiteral("id");

} // namespace

bool valueRequired(const backend::Query &query, const QString &column)
{
    for (const backend::Filter &filter : query.spec().filters) {
        if (filter.column == column && filter.anyOf.empty() && !filter.negated
            && (filter.op == backend::FilterOp::Gte || filter.op == backend::FilterOp::Lte
                || filter.op == backend::FilterOp::Gt || filter.op == backend::FilterOp::Lt
                || filter.op == backend::FilterOp::Eq))
            return true;
    }
    return false;
}

void orderBy(backend::Query &query, const KeyOrder &order)
{
    query.order(order.column, order.ascending, false).order(kOrderedId, order.ascending);
}

// With v and i the last row's value and id, descending: (value <= v or value
// is null) and (value < v or id < i or value is null); ascending the same
// with the comparisons turned. After a row without a value, the rows
// without one further on by id.
void startAfter(
    backend::Query &page, const KeyOrder &order, const QJsonValue &lastValue, const QString &lastId)
{
    using backend::Filter;
    using backend::FilterOp;
    const FilterOp beyond = order.ascending ? FilterOp::Gt : FilterOp::Lt;
    const FilterOp upTo = order.ascending ? FilterOp::Gte : FilterOp::Lte;
    const Filter laterId { kOrderedId, beyond, lastId, false, {} };
    if (lastValue.isNull() || lastValue.isUndefined()) {
        page.is(order.column, QJsonValue::Null);
        if (order.ascending)
            page.gt(kOrderedId, lastId);
        else
            page.lt(kOrderedId, lastId);
        return;
    }
    const Filter after { order.column, beyond, lastValue, false, {} };
    // Without rows lacking a value the column is a plain range its index seeks.
    if (valueRequired(page, order.column)) {
        if (order.ascending)
            page.gte(order.column, lastValue);
        else
            page.lte(order.column, lastValue);
        page.anyOf({ after, laterId });
        return;
    }
    const Filter none { order.column, FilterOp::Is, QJsonValue(QJsonValue::Null), false, {} };
    page.anyOf({ Filter { order.column, upTo, lastValue, false, {} }, none });
    page.anyOf({ after, laterId, none });
}

} // namespace sorvik::paging
