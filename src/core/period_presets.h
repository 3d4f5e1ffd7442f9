#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvik {

// Inclusive range of whole days.
struct DateRange
{
    QDate start;
    QDate end;
};

// "This Month", "Last Month", "This Quarter", "This Year", "All Time", in
// the order the period choices offer them.
QStringList periodPresetNames();

// The days a preset covers around `today`. "All Time" and any unknown name
// give no range (std::nullopt): the caller sends no date bounds.
std::optional<DateRange> periodRange(const QString &preset, QDate today);

// Bounds as sent to the backend, local time without zone: the start at
// midnight, the end at the last millisecond of its day, so the whole last
// day is covered.
QString rangeStartIso(QDate day); // "YYYY-MM-DDT00:00:00.000"
QString rangeEndIso(QDate day); // "YYYY-MM-DDT23:59:59.999"

// The month choices of a list: "All", then "Jan" .. "Dec".
QStringList monthChoiceNames();

} // namespace sorvik
