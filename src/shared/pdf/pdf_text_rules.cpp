/*
 * Text rules for printed documents and their file names: dates, document numbers, safe names and
 * balances. The functions keep no state, and a date or number that cannot be read out of a text
 * gives back the text as it came.
 */
#include "shared/pdf/pdf_text_rules.h"

#include "core/number_format.h"

#include <QDate>
#include <QDateTime>

namespace sorvik::pdf {

namespace {

// Plain ASCII only, so accented letters and other scripts do not count.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// The calendar date an ISO-8601 text names, as written (no zone conversion).
QDate isoDate(QString text)
{
    // Ten characters are taken as a date alone; anything longer must parse as date and time.
    if (text.size() == 10)
        return QDate::fromString(text, Qt::ISODate);
    // A space between date and time is accepted by turning it into the "T" that the ISO format
    // expects.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    const QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
    return stamp.isValid() ? stamp.date() : QDate();
}

} // namespace

// "2024-03-05 14:30:00" becomes "05/03/2024". Empty or unreadable text comes back untrimmed.
QString formatPdfHeaderDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return text;
    const QDate date = isoDate(trimmed);
    if (!date.isValid())
        return text;
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// "Invoice #12" gives "12"; with nothing after the first "#", the whole title is used.
QString documentNumberLine(const QString &title)
{
    const qsizetype hash = title.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        const QString number = title.mid(hash + 1).trimmed();
        if (!number.isEmpty())
            return number;
    }
    return title;
}

// Replaces character by character, so "INV/24-1" becomes "INV_24_1" at the same length.
QString fileNameSafe(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe) {
        if (!isAsciiLetterOrDigit(c))
            c = QLatin1Char('_');
    }
    return safe;
}

QString pdfFileName(const QString &title, qint64 epochMs)
{
    return fileNameSafe(title) + QLatin1Char('_') + QString::number(epochMs) + QStringLiteral(".pdf");
}

// An empty receipt number drops out together with its underscore, leaving "Receipt_", the party
// and the time.
QString receiptFileName(const QString &receiptNo, const QString &partyName, qint64 epochMs)
{
    QString name = QStringLiteral("Receipt_");
    if (!receiptNo.isEmpty())
        name += fileNameSafe(receiptNo) + QLatin1Char('_');
    return name + fileNameSafe(partyName) + QLatin1Char('_') + QString::number(epochMs)
        + QStringLiteral(".pdf");
}

// Drops the sign; balanceMark tells the two directions apart.
QString balanceAmountText(Money balance)
{
    return fmt::rupees2(balance.abs());
}

// A zero balance is marked "(Dr)".
QString balanceMark(Money balance)
{
    return balance.isNegative() ? QStringLiteral("(Cr)") : QStringLiteral("(Dr)");
}

} // namespace sorvik::pdf
