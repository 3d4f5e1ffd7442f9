/*
 * Builds readers that hand out a report's rows a window at a time and keep their place between
 * calls. A query and its order become a page cursor; its pages pass through a row maker into
 * source windows, and a windowed reader gathers those. A merge takes several readers and gives out
 * the newest row at the head of them. The state sits behind a shared pointer, so copies of a
 * reader go on from one place and its calls must run one after the other. Sums, lookups by id and
 * a whole run of a report stand beside them.
 */
#include "features/reports/report_reads.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/party_columns.h"
#include "backend/select_list.h"
#include "core/ordered_pages.h"
#include "core/records/record_fields.h"

#include <QJsonArray>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace sorvik::reports {

using backend::columns::CompanyRows;
using backend::columns::Parties;

namespace {

struct WindowedState
{
    WindowRead read;
    int offset = 0;
    bool exhausted = false;
};

// The shared pointer is taken by value, so the state outlives a suspension even when the reader
// itself is gone.
QCoro::Task<ReportRows> nextWindowedRows(std::shared_ptr<WindowedState> state, int count)
{
    ReportRows rows;
    // A window may give fewer rows than it read, so a short one does not end the loop: with 200
    // asked for and 120 kept, another window is read unless the source is exhausted.
    while (rows.size() < count && !state->exhausted) {
        auto windowTask = state->read(state->offset, count);
        SourceWindow window = co_await windowTask;
        // The offset counts source rows read, not report rows kept, so skipped rows are not read
        // again.
        state->offset += count;
        state->exhausted = window.exhausted;
        rows += window.rows;
    }
    co_return rows;
}

// The three lists run in step: one index stands for a source, its rows read but not yet given out,
// and whether it has ended.
struct MergeState
{
    QList<RowReader> sources;
    QList<ReportRows> buffered;
    QList<bool> ended;
};

QCoro::Task<ReportRows> nextMergedRows(std::shared_ptr<MergeState> state, int count)
{
    // Each source holds at least `count` rows unless it ended, so the
    // newest `count` of all of them are at hand.
    for (qsizetype i = 0; i < state->sources.size(); ++i) {
        if (state->ended[i] || state->buffered[i].size() >= count)
            continue;
        // A full count is asked for even when some rows are held: with 200 wanted and 50 buffered,
        // up to 250 are then at hand, and those not given out wait for the next call.
        auto readTask = state->sources[i](count);
        const ReportRows rows = co_await readTask;
        // By the RowReader contract a short read is the end, so this source is not asked again.
        state->ended[i] = rows.size() < count;
        state->buffered[i] += rows;
    }
    ReportRows merged;
    while (merged.size() < count) {
        qsizetype newest = -1;
        // Only the first row of each buffer is compared, which is enough because each source
        // already runs newest first.
        for (qsizetype i = 0; i < state->buffered.size(); ++i) {
            if (state->buffered[i].isEmpty())
                continue;
            // Keys are compared as text, so they need one common shape. On equal keys the earlier
            // source wins, since only a greater key replaces the choice.
            if (newest < 0 || state->buffered[i].first().sortKey > state->buffered[newest].first().sortKey)
                newest = i;
        }
        // Every buffer is empty, so the result stays short, which tells the caller that no more
        // rows follow.
        if (newest < 0)
            break;
        merged.append(state->buffered[newest].takeFirst());
    }
    co_return merged;
}

// Where a read in a key order goes on from.
struct PageCursor
{
    backend::Query query;
    paging::KeyOrder order;
    std::optional<QJsonValue> lastValue; // none before the first page
    QString lastId;
};

// The cursor moves only after rows have arrived; a read that throws or finds nothing leaves it
// where it was.
QCoro::Task<backend::Records> nextPage(std::shared_ptr<PageCursor> cursor, int count)
{
    // The start, order and limit go onto a copy, so they do not pile up on the stored query from
    // page to page.
    backend::Query page = cursor->query;
    if (cursor->lastValue)
        paging::startAfter(page, cursor->order, *cursor->lastValue, cursor->lastId);
    paging::orderBy(page, cursor->order);
    page.limit(count);
    auto readTask = page.execute();
    backend::Records rows = co_await readTask;
    if (!rows.isEmpty()) {
        // Rows may share the order's value, so the id is kept with it to mark where among them the
        // page stopped.
        cursor->lastValue = rows.last().value(cursor->order.column);
        cursor->lastId = records::textField(rows.last(), QStringLiteral("id"));
    }
    co_return rows;
}

QCoro::Task<SourceWindow> nextPageWindow(std::shared_ptr<PageCursor> cursor, int count, PageRows toRows)
{
    auto pageTask = nextPage(cursor, count);
    const backend::Records rows = co_await pageTask;
    SourceWindow window;
    // Counted on source rows before toRows may drop some: 180 rows for a count of 200 mean the
    // end, while 200 rows that yield 150 do not.
    window.exhausted = rows.size() < count;
    auto rowsTask = toRows(rows);
    window.rows = co_await rowsTask;
    co_return window;
}

// Wraps a plain row maker as a coroutine so that it fits PageRows; it awaits nothing itself.
QCoro::Task<ReportRows> eachRow(backend::Records records, RowMaker toRow)
{
    ReportRows rows;
    for (const backend::Record &record : records)
        rows.append(toRow(record));
    co_return rows;
}

} // namespace

PageRead orderedPages(backend::Query query, paging::KeyOrder order)
{
    // The cursor belongs to the returned function, so starting again from the first page takes a
    // new call of orderedPages.
    auto cursor
        = std::make_shared<PageCursor>(PageCursor { std::move(query), std::move(order), std::nullopt, {} });
    return [cursor](int count) { return nextPage(cursor, count); };
}

RowReader orderedRows(backend::Query query, paging::KeyOrder order, PageRows toRows)
{
    auto cursor
        = std::make_shared<PageCursor>(PageCursor { std::move(query), std::move(order), std::nullopt, {} });
    // Windows come one after the other, so the cursor stands for the offset.
    return windowedRows([cursor, toRows](int, int count) { return nextPageWindow(cursor, count, toRows); });
}

RowReader orderedRows(backend::Query query, paging::KeyOrder order, RowMaker toRow)
{
    return orderedRows(std::move(query), std::move(order),
        PageRows([toRow](backend::Records records) { return eachRow(std::move(records), toRow); }));
}

RowReader newestFirstRows(backend::Query query, QString dateColumn, PageRows toRows)
{
    return orderedRows(std::move(query), { std::move(dateColumn), false }, std::move(toRows));
}

RowReader newestFirstRows(backend::Query query, QString dateColumn, RowMaker toRow)
{
    return orderedRows(std::move(query), { std::move(dateColumn), false }, toRow);
}

RowReader windowedRows(WindowRead read)
{
    auto state = std::make_shared<WindowedState>();
    state->read = std::move(read);
    return [state](int count) { return nextWindowedRows(state, count); };
}

RowReader newestFirst(QList<RowReader> sources)
{
    auto state = std::make_shared<MergeState>();
    // The merge indexes all three lists by source, so they get one length here, taken before
    // sources is moved away.
    state->buffered.resize(sources.size());
    state->ended.fill(false, sources.size());
    state->sources = std::move(sources);
    return [state](int count) { return nextMergedRows(state, count); };
}

QCoro::Task<ReportRows> readAll(RowReader reader)
{
    // Ends at the first window below kWindowRows: 450 rows come as 200, 200 and 50, while exactly
    // 400 need a third, empty read.
    ReportRows all;
    for (;;) {
        auto readTask = reader(kWindowRows);
        const ReportRows rows = co_await readTask;
        all += rows;
        if (rows.size() < kWindowRows)
            co_return all;
    }
}

backend::Query periodQuery(
    const QString &table, const ReportPeriod &period, const QString &columns, const QString &dateColumn)
{
    // The company filter holds for every period. Each bound is added on its own, so a period with
    // only a start stays open at its end.
    backend::Query query = backend::backend().from(table);
    query.select(columns).eq(CompanyRows::companyId, period.companyId);
    // No bounds (all time) filter no dates, so rows without one count too.
    if (!period.startIso.isEmpty())
        query.gte(dateColumn, period.startIso);
    if (!period.endIso.isEmpty())
        query.lte(dateColumn, period.endIso);
    return query;
}

QCoro::Task<Money> sumOf(backend::Query query, QString column)
{
    // The result is named "sum" in the answer, the field moneyOf reads below.
    query.select(QStringLiteral("sum:%1.sum()").arg(column));
    auto readTask = query.single();
    const backend::Record row = co_await readTask;
    co_return moneyOf(row, QStringLiteral("sum"));
}

QCoro::Task<QHash<QString, QString>> partyNames(QString companyId, QStringList ids)
{
    QHash<QString, QString> names;
    // Many bills may share a party or have none, so doubles and empty ids are dropped first; with
    // no id left, no read is made.
    ids.removeDuplicates();
    ids.removeAll(QString());
    if (ids.isEmpty())
        co_return names;
    auto readTask = backend::backend()
                        .from(Parties::table)
                        .select(backend::selectList({ Parties::id, Parties::partyName }))
                        .eq(Parties::companyId, companyId)
                        .in(QStringLiteral("id"), QJsonArray::fromStringList(ids))
                        .execute();
    const backend::Records parties = co_await readTask;
    for (const backend::Record &party : parties)
        names.insert(
            records::textField(party, QStringLiteral("id")), records::textField(party, Parties::partyName));
    co_return names;
}

QCoro::Task<backend::Records> rowsWithIds(
    QString table, QString companyId, QString columns, QStringList ids, qsizetype perRead)
{
    // The tasks are gathered before the first is awaited, or the reads would run one by one. Ten
    // ids at four to a read make three reads of 4, 4 and 2. perRead must be above zero, or the
    // loop would not move on.
    std::vector<QCoro::Task<backend::Records>> reads;
    for (qsizetype from = 0; from < ids.size(); from += perRead)
        reads.push_back(backend::backend()
                            .from(table)
                            .select(columns)
                            .eq(CompanyRows::companyId, companyId)
                            .in(QStringLiteral("id"), QJsonArray::fromStringList(ids.mid(from, perRead)))
                            .execute());
    backend::Records rows;
    // The first failure is held until every read has been awaited, then thrown; the rows that did
    // arrive are dropped with it.
    std::exception_ptr failure;
    for (QCoro::Task<backend::Records> &read : reads) {
        try {
            // Awaited in the order asked, so rows follow the groups of ids and not the speed of
            // the answers.
            rows.append(co_await read);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return rows;
}

QString sortKeyOf(const QString &stored)
{
    // Ten characters are taken as a bare date: "2025-03-01" becomes "2025-03-01T00:00:00.000" and
    // compares as text with times of that day. Other lengths pass unchanged, and an empty key
    // comes last in a newest-first merge.
    return stored.size() == 10 ? stored + QStringLiteral("T00:00:00.000") : stored;
}

QString embeddedPartyName(const backend::Record &bill)
{
    // The embedded party sits under its table's name; anything but an object there, such as null,
    // gives "Unknown".
    const QJsonValue party = bill.value(Parties::table);
    return party.isObject() ? records::textField(party.toObject(), Parties::partyName)
                            : QStringLiteral("Unknown");
}

QString partyNameEmbed()
{
    return backend::embedded(Parties::table, { Parties::partyName });
}

QString partyNameOr(const QHash<QString, QString> &names, const QString &partyId)
{
    const auto found = names.constFind(partyId);
    return found == names.constEnd() ? QStringLiteral("Unknown") : *found;
}

QCoro::Task<ReportResult> runReport(ReportDefinition report, ReportPeriod period)
{
    // In the viewer's order: the reader first, so it may take what the total read.
    ReportResult result;
    RowReader reader = report.rows(period);
    auto totalTask = report.total(period);
    result.total = co_await totalTask;
    auto rowsTask = readAll(std::move(reader));
    result.rows = co_await rowsTask;
    co_return result;
}

} // namespace sorvik::reports
