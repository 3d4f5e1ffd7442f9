#include "core/documents/document_numbers.h"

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

namespace {

const QString kCompany = QStringLiteral("company_id");
const QString kCreatedAt = QStringLiteral("created_at");

// How many of the company's newest numbers the proposal reads, and how many
// numbers one look-up for a free one asks about.
constexpr int kNewestRead = 50;
constexpr int kAskedAtOnce = 32;
constexpr int kLookups = 64;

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
        const Records held = co_await from()
                                 .select(series.numberColumn)
                                 .eq(kCompany, companyId)
                                 .in(series.numberColumn, QJsonArray::fromStringList(candidates))
                                 .execute();
        QSet<QString> taken;
        for (const Record &row : held)
            taken.insert(textOf(row, series.numberColumn));
        for (const QString &candidate : std::as_const(candidates)) {
            if (!taken.contains(candidate))
                co_return candidate;
        }
    }
    throw BackendError(QStringLiteral("No free number was found after %1.").arg(numbered(series.prefix, first)));
}

} // namespace

QString numberTakenMessage()
{
    return QStringLiteral("This bill number already exists. Please use a unique bill number.");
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

    const Records newest = co_await from()
                               .select(series.numberColumn)
                               .eq(kCompany, companyId)
                               .like(series.numberColumn, startsWithPattern(series.prefix))
                               .order(kCreatedAt, false)
                               .limit(kNewestRead)
                               .execute();
    const QString ownStart = series.prefix + QLatin1Char('-');
    std::optional<qint64> highest;
    for (const Record &row : newest) {
        const QString number = textOf(row, series.numberColumn);
        if (!number.startsWith(ownStart))
            continue; // the embedded database's like ignores case
        const std::optional<qint64> value = documentNumberValue(series.prefix, number);
        if (value && (!highest || *value > *highest))
            highest = value;
    }
    // None with the prefix: after the newest number of any form.
    if (!highest) {
        const std::optional<Record> latest = co_await from()
                                                 .select(series.numberColumn)
                                                 .eq(kCompany, companyId)
                                                 .order(kCreatedAt, false)
                                                 .limit(1)
                                                 .maybeSingle();
        if (latest)
            highest = documentNumberValue(series.prefix, textOf(*latest, series.numberColumn));
    }
    // Unreadable values were left out above, so one more always fits.
    const qint64 next = highest && *highest >= series.startNo ? *highest + 1 : series.startNo;
    co_return co_await firstFree(from, series, companyId, next);
}

QCoro::Task<QString> claimNumber(backend::Transaction &tx, NumberSeries series, NumberRequest request)
{
    const QString number = request.number.trimmed();
    if (number.isEmpty() || (request.storedNumber && request.storedNumber->trimmed() == number))
        co_return number;
    const QueryOn from = [&tx, table = series.table] { return tx.from(table); };

    if (movesOn(request)) {
        series.prefix = request.proposed->prefix;
        const std::optional<qint64> value = documentNumberValue(series.prefix, number);
        if (value && number == numbered(series.prefix, *value))
            co_return co_await firstFree(from, series, request.companyId, *value);
    }

    Query held = from().select(QStringLiteral("id")).eq(kCompany, request.companyId).eq(series.numberColumn, number);
    if (request.documentId)
        held.neq(QStringLiteral("id"), *request.documentId);
    const Records holders = co_await held.limit(1).execute();
    if (!holders.isEmpty())
        throw BackendError(numberTakenMessage(), QStringLiteral("23505"));
    co_return number;
}

} // namespace sorvik::documents
