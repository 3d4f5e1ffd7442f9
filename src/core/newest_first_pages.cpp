#include "core/newest_first_pages.h"

#include "core/ordered_pages.h"

namespace sorvik::paging {

namespace {

const QString kId = QStringLiteral("id");

} // namespace

void orderNewestFirst(backend::Query &query, const QString &dateColumn, Undated undated)
{
    query.order(dateColumn, false, undated == Undated::First).order(kId, false);
}

namespace {

// Undated rows first: after an undated row, the undated ones with a lower id
// and every dated one; after a dated one, (date < d or id < i) on date <= d,
// which no undated row passes.
void startAfterUndatedFirst(
    backend::Query &page, const QString &dateColumn, const QJsonValue &lastDate, const QString &lastId)
{
    using backend::Filter;
    using backend::FilterOp;
    const Filter lowerId { kId, FilterOp::Lt, lastId, false, {} };
    if (lastDate.isNull() || lastDate.isUndefined()) {
        page.anyOf({ lowerId, Filter { dateColumn, FilterOp::Is, QJsonValue(QJsonValue::Null), true, {} } });
        return;
    }
    page.lte(dateColumn, lastDate);
    page.anyOf({ Filter { dateColumn, FilterOp::Lt, lastDate, false, {} }, lowerId });
}

} // namespace

// With d and i the last row's date and id: (date <= d or date is null) and
// (date < d or id < i or date is null); after a row without a date, the
// undated rows with a lower id.
void startAfter(backend::Query &page, const QString &dateColumn, const QJsonValue &lastDate,
    const QString &lastId, Undated undated)
{
    if (undated == Undated::First) {
        startAfterUndatedFirst(page, dateColumn, lastDate, lastId);
        return;
    }
    using backend::Filter;
    using backend::FilterOp;
    const Filter noDate { dateColumn, FilterOp::Is, QJsonValue(QJsonValue::Null), false, {} };
    const Filter lowerId { kId, FilterOp::Lt, lastId, false, {} };
    if (lastDate.isNull() || lastDate.isUndefined()) {
        page.is(dateColumn, QJsonValue::Null).lt(kId, lastId);
        return;
    }
    // Without undated rows the date is a plain range the date index seeks.
    if (valueRequired(page, dateColumn)) {
        page.lte(dateColumn, lastDate);
        page.anyOf({ Filter { dateColumn, FilterOp::Lt, lastDate, false, {} }, lowerId });
        return;
    }
    page.anyOf({ Filter { dateColumn, FilterOp::Lte, lastDate, false, {} }, noDate });
    page.anyOf({ Filter { dateColumn, FilterOp::Lt, lastDate, false, {} }, lowerId, noDate });
}

LastRow lastRowOf(const backend::Records &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.last();
}

void startAfterRow(backend::Query &page, const QString &dateColumn, const LastRow &last, Undated undated)
{
    if (!last)
        return;
    const QJsonValue date = last->value(dateColumn);
    startAfter(page, dateColumn, date.isUndefined() ? QJsonValue(QJsonValue::Null) : date,
        last->value(kId).toString(), undated);
}

} // namespace sorvik::paging
