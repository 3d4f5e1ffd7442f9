#include "core/document_number.h"

#include <QRegularExpression>

#include <limits>

namespace sorvik {

namespace {

// A run too long for 64 bits, or one with no 64-bit successor, is unreadable.
std::optional<qint64> parseRun(const QString &digits)
{
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok || n == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return n;
}

} // namespace

std::optional<qint64> documentNumberValue(const QString &prefix, const QString &text)
{
    // Our own form: the digits right after "<prefix>-", so digits inside
    // the prefix (GST24) never count.
    const QString ownStart = prefix + QLatin1Char('-');
    if (text.startsWith(ownStart)) {
        static const QRegularExpression leadingDigits(QStringLiteral("^\\d+"));
        const auto m = leadingDigits.match(text.mid(ownStart.size()));
        if (m.hasMatch()) {
            if (const std::optional<qint64> n = parseRun(m.captured(0)))
                return n;
        }
    }
    // Anything else: the last run of digits.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QString last;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        last = it.next().captured(0);
    if (last.isEmpty())
        return std::nullopt;
    return parseRun(last);
}

QString nextDocumentNumber(const QString &prefix, qint64 startNo, const std::optional<QString> &newest)
{
    qint64 n = startNo;
    if (newest) {
        const std::optional<qint64> current = documentNumberValue(prefix, *newest);
        if (current && *current >= startNo)
            n = *current + 1;
    }
    return prefix + QLatin1Char('-') + QString::number(n);
}

} // namespace sorvik
