#include "core/documents/document_numbers.h"

#include "backend/deferred_write.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/counter_columns.h"
#include "backend/select_list.h"
#include "core/document_number.h"

#include <QJsonArray>
#include <QSet>

#include <functional>
#include <limits>

namespace sorvik::documents {

using backend::BackendError;
using backend::Query;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

const QString kCompany = backend::columns::CompanyRows::companyId;
const QString kCreatedAt = backend::columns::AnyRows::createdAt;
const QString kId = QStringLiteral("id");
using NumberCounters = backend::columns::DocumentNumberCounters;
const QString kCounters = NumberCounters::table;
const QString kSeries = NumberCounters::series;
const QString kPrefix = NumberCounters::prefix;
const QString kLast = NumberCounters::lastNumber;

// A series without a counter is counted from all its numbers when it holds
// at most kReadWhole, else from the company's kNewestRead newest with the
// prefix; one look-up for a free number asks about kAskedAtOnce numbers.
constexpr int kReadWhole = 1000;
constexpr int kNewestRead = 50;
constexpr int kAskedAtOnce = 32;
constexpr int kLookups = 64;
// A counter holds what a JSON number carries exactly.
constexpr qint64 kLargestCounted = qint64(1) << 53;

using QueryOn = std::function<Query()>;

QString numbered(const QString &prefix, qint64 n)
{
    return prefix + QLatin1Char('-') + QString::number(n);
}

// A like pattern for "<prefix>-" followed by anything, the prefix taken
// literally.
QString startsWithPattern(const QString &prefix)
{
    QString pattern;
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QStringLiteral("-%");
}

QString textOf(const Record &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    return value.isString() ? value.toString() : QString();
}

std::optional<qint64> lastOf(const Record &counter)
{
    const QJsonValue value = counter.value(kLast);
    if (!value.isDouble())
        return std::nullopt;
    return value.toInteger();
}

// A number's place in its series: the digits right after "<prefix>-"
// ("SV-0206" and "SV-206A" both 206), or none for a number of another form.
// The proposal, every claim and the upgrade's counter fill read it so.
std::optional<qint64> seriesValue(const QString &prefix, const QString &number)
{
    if (!number.startsWith(prefix + QLatin1Char('-')))
        return std::nullopt;
    return documentNumberValue(prefix, number);
}

// The numbers among `candidates` some document of the company holds. The
// read is grouped, so inside a transaction the server locks none of the
// rows: a claim waits for no edit or delete of another document.
QCoro::Task<QSet<QString>> heldAmong(
    QueryOn from, NumberSeries series, QString companyId, QStringList candidates)
{
    const Records held = co_await from()
                             .select(series.numberColumn + QStringLiteral(", count()"))
                             .eq(kCompany, companyId)
                             .in(series.numberColumn, QJsonArray::fromStringList(candidates))
                             .execute();
    QSet<QString> taken;
    for (const Record &row : held)
        taken.insert(textOf(row, series.numberColumn));
    co_return taken;
}

// The first of "<prefix>-<from>", "<prefix>-<from+1>", ... that no document
// of the company holds, asking about a run of numbers at a time.
QCoro::Task<QString> firstFree(QueryOn from, NumberSeries series, QString companyId, qint64 first)
{
    qint64 n = first;
    for (int lookup = 0; lookup < kLookups; ++lookup) {
        QStringList candidates;
        for (int i = 0; i < kAskedAtOnce && n <= std::numeric_limits<qint64>::max() - 1; ++i, ++n)
            candidates << numbered(series.prefix, n);
        if (candidates.isEmpty())
            break;
        const QSet<QString> taken = co_await heldAmong(from, series, companyId, candidates);
        for (const QString &candidate : std::as_const(candidates)) {
            if (!taken.contains(candidate))
                co_return candidate;
        }
    }
    throw BackendError(
        QStringLiteral("No free number was found after %1.").arg(numbered(series.prefix, first)));
}

// The highest number of the series in the company's history, for a series
// counted for the first time (with the prefix; when none has it, the newest
// of any form unless the numbers are another's). A prefix with few numbers
// is read whole through the number index; one with many is read from the
// company's newest documents by the date index, newest first, as far back
// as the prefix's newest numbers go. (A like that the number index answers
// would have the database read every number of a long series and sort them
// all by date.)
QCoro::Task<std::optional<qint64>> highestInHistory(QueryOn from, NumberSeries series, QString companyId)
{
    const QString pattern = startsWithPattern(series.prefix);
    Records numbers = co_await from()
                          .select(series.numberColumn)
                          .eq(kCompany, companyId)
                          .like(series.numberColumn, pattern)
                          .limit(kReadWhole + 1)
                          .execute();
    if (numbers.size() > kReadWhole) {
        numbers = co_await from()
                      .select(series.numberColumn)
                      .eq(kCompany, companyId)
                      .ilike(series.numberColumn, pattern)
                      .order(kCreatedAt, false)
                      .limit(kNewestRead)
                      .execute();
    }
    std::optional<qint64> highest;
    for (const Record &row : std::as_const(numbers)) {
        const std::optional<qint64> value = seriesValue(series.prefix, textOf(row, series.numberColumn));
        if (value && (!highest || *value > *highest))
            highest = value;
    }
    if (!highest && series.scopeColumn.isEmpty()) {
        const std::optional<Record> latest = co_await from()
                                                 .select(series.numberColumn)
                                                 .eq(kCompany, companyId)
                                                 .order(kCreatedAt, false)
                                                 .limit(1)
                                                 .maybeSingle();
        if (latest)
            highest = documentNumberValue(series.prefix, textOf(*latest, series.numberColumn));
    }
    co_return highest;
}

Record counterKey(const NumberSeries &series, const QString &companyId)
{
    return Record { { kCompany, companyId }, { kSeries, series.table }, { kPrefix, series.prefix } };
}

// Keeps what the history says for a series seen the first time. Another
// machine may count it at the same moment: either figure serves, since
// every proposal and claim still moves past numbers held.
QCoro::Task<void> recordCount(
    NumberSeries series, QString companyId, std::optional<Record> counter, qint64 last)
{
    backend::BackendClient &client = backend::backend();
    const Record changes { { kLast, last } };
    try {
        if (counter) {
            co_await client.from(kCounters)
                .update(changes)
                .eq(kId, textOf(*counter, kId))
                .is(kLast, QJsonValue())
                .execute();
        } else {
            Record row = counterKey(series, companyId);
            row.insert(kLast, last);
            co_await client.from(kCounters).insert(row).execute();
        }
    } catch (const BackendError &) {
        // Counted by another machine first: the proposal stands either way.
    }
}

// Each series a number typed with numbering off may belong to ("SV" for
// "SV-222A"; "A" and "A-B" for "A-B-7"), raised to its place in it. Sent
// with the save's next flight: a series the company never counted has no
// row to raise, and one already past the number is left as it is.
QCoro::Task<void> raiseSeriesOfTyped(Transaction &tx, NumberSeries series, QString companyId, QString number)
{
    QList<Query> raises;
    for (qsizetype dash = number.indexOf(QLatin1Char('-')); dash > 0;
         dash = number.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString prefix = number.left(dash);
        const std::optional<qint64> value = seriesValue(prefix, number);
        if (!value || *value >= kLargestCounted)
            continue;
        const Record changes { { kLast, *value } };
        Query raise = tx.from(kCounters).update(changes);
        raise.eq(kCompany, companyId).eq(kSeries, series.table).eq(kPrefix, prefix).lt(kLast, *value);
        raises << raise;
    }
    if (!raises.isEmpty())
        co_await backend::executeDeferred(tx, raises);
}

} // namespace

QString numberTakenMessage(const QString &numberName)
{
    return QStringLiteral("This %1 number already exists. Please use a unique %1 number.").arg(numberName);
}

bool movesOn(const NumberRequest &request)
{
    return request.proposed && request.proposed->number.trimmed() == request.number.trimmed();
}

bool isNumberTaken(const BackendError &error)
{
    return error.code() == QLatin1String("23505");
}

QCoro::Task<QString> proposeNumber(NumberSeries series, QString companyId)
{
    backend::BackendClient &client = backend::backend();
    const QueryOn from = [&client, table = series.table] { return client.from(table); };

    std::optional<Record> counter;
    std::optional<qint64> last;
    if (series.counted) {
        // Built before the co_await: g++ 12 mishandles temporaries inside one.
        const QString columns = backend::selectList({ kId, kLast });
        counter = co_await client.from(kCounters)
                      .select(columns)
                      .eq(kCompany, companyId)
                      .eq(kSeries, series.table)
                      .eq(kPrefix, series.prefix)
                      .maybeSingle();
        if (counter)
            last = lastOf(*counter);
    }
    if (!last) {
        auto historyTask = highestInHistory(from, series, companyId);
        last = co_await historyTask;
        if (series.counted && (!last || *last < kLargestCounted)) {
            auto recordTask = recordCount(series, companyId, counter, last.value_or(0));
            co_await recordTask;
        }
    }
    // Unreadable values were left out, so one more always fits.
    const qint64 next = last && *last >= series.startNo ? *last + 1 : series.startNo;
    co_return co_await firstFree(from, series, companyId, next);
}

QCoro::Task<QString> claimNumber(backend::Transaction &tx, NumberSeries series, NumberRequest request)
{
    const QString number = request.number.trimmed();
    if (number.isEmpty() || (request.storedNumber && request.storedNumber->trimmed() == number))
        co_return number;
    const QueryOn from = [&tx, table = series.table] { return tx.from(table); };
    // With numbering off nothing was proposed, and the kind's prefix is
    // whatever the number says (a kind of one fixed prefix gives it here).
    const bool typedFreely = !request.proposed && series.prefix.isEmpty();
    std::optional<qint64> own;
    if (request.proposed) {
        series.prefix = request.proposed->prefix;
        own = seriesValue(series.prefix, number);
    }
    const bool proposal = movesOn(request) && own;

    if (!proposal) {
        // An aggregate, so the server locks no other document's row.
        Query held = from()
                         .select(QStringLiteral("holders:count()"))
                         .eq(kCompany, request.companyId)
                         .eq(series.numberColumn, number);
        if (!series.scopeColumn.isEmpty())
            held.eq(series.scopeColumn, request.scopeValue);
        if (request.documentId)
            held.neq(kId, *request.documentId);
        const Records counted = co_await held.execute();
        if (!counted.isEmpty() && counted.first().value(QStringLiteral("holders")).toInteger() > 0)
            throw BackendError(numberTakenMessage(series.numberName), QStringLiteral("23505"));
        if (typedFreely && series.counted) {
            auto raiseTask = raiseSeriesOfTyped(tx, series, request.companyId, number);
            co_await raiseTask;
        }
        if (!own || !series.counted)
            co_return number;
    }

    // The series' counter, locked until the commit: every writer reaches it
    // last, after its document, parties, items, batches and totals. The lock
    // goes in one flight with the look-up below, which then sees every
    // number an earlier claimer committed.
    if (series.counted) {
        // Built before the co_await: g++ 12 mishandles temporaries inside one.
        const QString counterColumns = QStringList { kCompany, kSeries, kPrefix }.join(QLatin1Char(','));
        co_await backend::executeDeferred(
            tx, tx.from(kCounters).upsert(counterKey(series, request.companyId), counterColumns));
    }

    QString taken = number;
    qint64 value = *own;
    if (proposal) {
        taken = co_await firstFree(from, series, request.companyId, *own);
        value = seriesValue(series.prefix, taken).value_or(*own);
    }
    // The counter only rises, for a typed number as for a proposal, so the
    // next proposal is one past it; one not yet counted from the history
    // (null) stays so, for the next proposal to count.
    if (series.counted && value < kLargestCounted) {
        const Record changes { { kLast, value } };
        Query raise = tx.from(kCounters).update(changes);
        raise.eq(kCompany, request.companyId)
            .eq(kSeries, series.table)
            .eq(kPrefix, series.prefix)
            .lt(kLast, value);
        co_await backend::executeDeferred(tx, raise);
    }
    co_return taken;
}

} // namespace sorvik::documents
