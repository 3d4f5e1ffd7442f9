/*
 * Gathers the process-wide session values into a Session, clears them in groups, and formats batch
 * expiry dates. batchExpiryMmYy() unwraps JSON first, then takes typed dates directly and parses
 * other values as text through parseIsoDate(); a readable date ends in monthYear().
 */
#include "shared/desktop/session/app_globals.h"

#include "shared/desktop/session/active_staff.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>

namespace {

QString monthYear(QDate date)
{
    // Stays within 0 to 99 even for a negative year: 2025 gives 25, and -1 gives 99, because %
    // keeps the sign.
    const int year = ((date.year() % 100) + 100) % 100;
    return QStringLiteral("%1/%2")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(year, 2, 10, QLatin1Char('0'));
}

// ISO-8601 date or date-time. Qt keeps the calendar fields of the zone the
// text names (UTC for "Z", the offset for "+05:30"), local time without one.
QDate parseIsoDate(const QString &text)
{
    const QDateTime withTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (withTime.isValid())
        return withTime.date();
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace

sorvik::Session AppGlobals::session()
{
    return { currentCompanyId, activeStaffId, activeStaffPermissions };
}

void AppGlobals::clearCompany()
{
    // The user role, business category and staff member stay set.
    currentCompanyId.reset();
    currentCompanyName.reset();
}

void AppGlobals::clearStaff()
{
    activeStaffId.reset();
    activeStaffPermissions = QJsonObject();
    ActiveStaff::name.clear();
    ActiveStaff::role.clear();
}

QString AppGlobals::batchExpiryMmYy(const QVariant &value, const QString &ifNull)
{
    QVariant v = value;
    // A JSON null becomes a null variant here, so the test below catches it.
    if (v.metaType() == QMetaType::fromType<QJsonValue>())
        v = v.value<QJsonValue>().toVariant();
    if (!v.isValid() || v.isNull())
        return ifNull;
    if (v.metaType() == QMetaType::fromType<QDateTime>()) {
        const QDateTime dateTime = v.toDateTime();
        return dateTime.isValid() ? monthYear(dateTime.date()) : ifNull;
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        const QDate date = v.toDate();
        return date.isValid() ? monthYear(date) : ifNull;
    }
    const QString text = v.toString();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return ifNull;
    const QDate date = parseIsoDate(trimmed);
    // The fallback is the text before trimming, with its outer spaces.
    return date.isValid() ? monthYear(date) : text;
}
