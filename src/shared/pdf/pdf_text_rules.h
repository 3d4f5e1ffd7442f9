#pragma once

#include "core/money.h"

#include <QString>

namespace sorvik::pdf {

// A document date: an ISO-8601 date or date-time prints as dd/MM/yyyy; any
// other text (a date already written day/month/year) prints unchanged.
QString formatPdfHeaderDate(const QString &text);

// The number printed after "No. ": the text after the first "#" when there is
// one, else the whole title ("INVOICE #INV-12" gives "INV-12").
QString documentNumberLine(const QString &title);

// Every UTF-16 unit outside A-Z, a-z and 0-9 replaced by "_".
QString fileNameSafe(const QString &text);

// "<title made safe>_<ms>.pdf".
QString pdfFileName(const QString &title, qint64 epochMs);

// "Receipt_[<receipt no>_]<party>_<ms>.pdf", each part made safe.
QString receiptFileName(const QString &receiptNo, const QString &partyName, qint64 epochMs);

// A party balance as printed: "₹" and the absolute value with two decimals.
QString balanceAmountText(Money balance);
// "(Dr)" for 0 or more, "(Cr)" below 0.
QString balanceMark(Money balance);

} // namespace sorvik::pdf
