#include "core/newest_first_pages.h"

namespace sorvik::paging {

namespace {

const QString kId = QStringLiteral("id");

// Whether the query already bounds the date, which leaves out the rows
// without one.
bool datesBounded(const backend::Query &query, const QString &dateColumn)
{
    for (const backend::Filter &filter : query.spec().filters) {
        if (filter.column == dateColumn && filter.anyOf.empty() && !filter.negated
            && (filter.op == backend::FilterOp::Gte || filter.op == backend::FilterOp::Lte
                || filter.op == backend::FilterOp::Gt || filter.op == backend::FilterOp::Lt
                || filter.op == backend::FilterOp::Eq))
            return true;
    }
    return false;
}

} // namespace

void orderNewestFirst(backend::Query &query, const QString &dateColumn)
{
    query.order(dateColumn, false, false).order(kId, false);
}

// With d and i the last row's date and id: (date <= d or date is null) and
// (date < d or id < i or date is null); after a row without a date, the
// undated rows with a lower id.
void startAfter(
    backend::Query &page, const QString &dateColumn, const QJsonValue &lastDate, const QString &lastId)
{
    using backend::Filter;
    using backend::FilterOp;
    const Filter undated { dateColumn, FilterOp::Is, QJsonValue(QJsonValue::Null), false, {} };
    const Filter lowerId { kId, FilterOp::Lt, lastId, false, {} };
    if (lastDate.isNull() || lastDate.isUndefined()) {
        page.is(dateColumn, QJsonValue::Null).lt(kId, lastId);
        return;
    }
    // Without undated rows the date is a plain range the date index seeks.
    if (datesBounded(page, dateColumn)) {
        page.lte(dateColumn, lastDate);
        page.anyOf({ Filter { dateColumn, FilterOp::Lt, lastDate, false, {} }, lowerId });
        return;
    }
    page.anyOf({ Filter { dateColumn, FilterOp::Lte, lastDate, false, {} }, undated });
    page.anyOf({ Filter { dateColumn, FilterOp::Lt, lastDate, false, {} }, lowerId, undated });
}

} // namespace sorvik::paging
