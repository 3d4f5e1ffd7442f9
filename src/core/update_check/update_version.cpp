/*
 * Compares dotted version texts number by number and cuts the build part off the program's own
 * version, so that "+20" does not count in the comparison.
 */
#include "core/update_check/update_version.h"

#include <QList>

#include <algorithm>

namespace sorvik::update {

namespace {

QList<qulonglong> parse(const QString &version)
{
    QList<qulonglong> numbers;
    const QStringList parts = version.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        QString digits;
        for (const QChar c : part) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        // A number too large for qulonglong also becomes 0, because toULongLong() gives 0 on
        // overflow.
        numbers.append(digits.isEmpty() ? 0 : digits.toULongLong());
    }
    return numbers;
}

} // namespace

bool isNewerVersionThan(const QString &latest, const QString &current)
{
    const QList<qulonglong> a = parse(latest);
    const QList<qulonglong> b = parse(current);
    const qsizetype length = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qulonglong x = i < a.size() ? a[i] : 0;
        const qulonglong y = i < b.size() ? b[i] : 0;
        // Numbers, not text: "1.0.10" beats "1.0.9" because 10 > 9 at the third part.
        if (x != y)
            return x > y;
    }
    return false;
}

QString versionBeforeBuild(const QString &fullVersion)
{
    // A text without "+" is returned whole.
    const qsizetype plus = fullVersion.indexOf(QLatin1Char('+'));
    return plus < 0 ? fullVersion : fullVersion.left(plus);
}

QString runningVersion()
{
    return versionBeforeBuild(QStringLiteral(SORVIK_VERSION_FULL));
}

} // namespace sorvik::update
