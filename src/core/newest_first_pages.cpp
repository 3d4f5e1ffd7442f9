#include "core/newest_first_pages.h"

namespace sorvik::paging {

namespace {

const QString kId = QStringLiteral("id");

} // namespace

void orderNewestFirst(backend::Query &query, const QString &dateColumn)
{
    query.order(dateColumn, false, false).order(kId, false);
}

// With d and i the last row's date and id: (date <= d or date is null) and
// (date < d or id < i or date is null); after a row without a date, the
// undated rows with a lower id.
void startAfter(backend::Query &page, const QString &dateColumn, const QJsonValue &lastDate, const QString &lastId)
{
    using backend::Filter;
    using backend::FilterOp;
    const Filter undated{dateColumn, FilterOp::Is, QJsonValue(QJsonValue::Null), false, {}};
    const Filter lowerId{kId, FilterOp::Lt, lastId, false, {}};
    if (lastDate.isNull() || lastDate.isUndefined()) {
        page.is(dateColumn, QJsonValue::Null).lt(kId, lastId);
        return;
    }
    page.anyOf({Filter{dateColumn, FilterOp::Lte, lastDate, false, {}}, undated});
    page.anyOf({Filter{dateColumn, FilterOp::Lt, lastDate, false, {}}, lowerId, undated});
}

} // namespace sorvik::paging
