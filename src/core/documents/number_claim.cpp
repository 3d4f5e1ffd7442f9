/*
 * Finds and claims document numbers of the form prefix, dash, digits. A save asks claimNumber,
 * which keeps a free number, refuses a taken one the user typed, and replaces a taken proposal by
 * reading the company's numbers of that prefix and going one past the highest.
 */
#include "core/documents/number_claim.h"

#include "backend/backend_error.h"
#include "core/records/record_fields.h"

#include <limits>

namespace sorvik::documents {

// With prefix INV, "INV-12A" gives 12, while "INV-A" and "INVX-12" give nothing.
std::optional<qint64> numberAfterPrefix(const QString &number, const QString &prefix)
{
    const QString start = prefix + QLatin1Char('-');
    if (!number.startsWith(start))
        return std::nullopt;
    qsizetype end = start.size();
    while (end < number.size() && number.at(end) >= QLatin1Char('0') && number.at(end) <= QLatin1Char('9'))
        ++end;
    if (end == start.size())
        return std::nullopt;
    bool ok = false;
    const qint64 n = number.mid(start.size(), end - start.size()).toLongLong(&ok);
    // A run with no 64-bit successor counts as unreadable too.
    if (!ok || n == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return n;
}

// Gaps are not filled: from start 1, INV-3 and INV-7 lead to INV-8. Numbers that cannot be read
// are passed over.
QString nextFreeNumber(const QString &prefix, qint64 startNo, const QStringList &numbers)
{
    qint64 next = startNo;
    for (const QString &number : numbers) {
        if (const std::optional<qint64> n = numberAfterPrefix(number, prefix); n && *n >= next)
            next = *n + 1;
    }
    return prefix + QLatin1Char('-') + QString::number(next);
}

QCoro::Task<QStringList> numbersWithPrefix(backend::Query query, QString column, QString prefix)
{
    const backend::Records rows
        = co_await query.select(column).like(column, backend::startsWithPattern(prefix + QLatin1Char('-'))).execute();
    QStringList numbers;
    numbers.reserve(rows.size());
    for (const backend::Record &row : rows)
        numbers.append(records::textField(row, column));
    co_return numbers;
}

QCoro::Task<QString> claimNumber(backend::Transaction &tx, const DocumentKind &kind, DocumentDraft draft)
{
    const QString number = draft.number.trimmed();
    if (kind.numberColumn.isEmpty() || !draft.companyId)
        co_return number;
    const QString company = QStringLiteral("company_id");

    backend::Query holders
        = tx.from(kind.headerTable).select(QStringLiteral("id")).eq(company, *draft.companyId).eq(kind.numberColumn, number);
    // A document being edited holds its own number, which must not count as taken.
    if (draft.id)
        holders.neq(QStringLiteral("id"), *draft.id);
    const backend::Records taken = co_await holders.limit(1).execute();
    if (taken.isEmpty())
        co_return number;

    // The last dash splits the number, so "A-B-12" keeps the prefix "A-B". Without a dash there is
    // no prefix to count on from, and even a proposal is refused.
    const qsizetype dash = number.lastIndexOf(QLatin1Char('-'));
    if (!draft.numberProposed || dash < 0)
        throw backend::BackendError(kind.numberTaken);
    const QString prefix = number.left(dash);
    backend::Query ofCompany = tx.from(kind.headerTable).eq(company, *draft.companyId);
    const QStringList numbers = co_await numbersWithPrefix(ofCompany, kind.numberColumn, prefix);
    co_return nextFreeNumber(prefix, 1, numbers);
}

} // namespace sorvik::documents
