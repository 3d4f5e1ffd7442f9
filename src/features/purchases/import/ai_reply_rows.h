#pragma once

#include "features/purchases/import/purchase_import_reading.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The AI service's reply: a JSON array of bill lines (perhaps inside a code
// fence) turned into purchase lines. Numbers go through the same reader as
// the spreadsheet's cells; a value that does not read leaves its line out
// and is listed.
namespace sorvik::purchases {

// An answer that holds no list of lines, as the owner reads it. What the
// service wrote is the document's content: neither shown nor logged.
inline const QString kAiAnswerUnreadable = QStringLiteral(
    "The AI's answer could not be read as a list of items. Try again, or enter the bill by hand.");

// The reply text trimmed, then a leading "```json" or "```" and a trailing
// "```" dropped, trimmed again.
QString withoutCodeFence(const QString &reply);

// Reads the answer. A reply that is no JSON array fails with
// kAiAnswerUnreadable; elements that are not
// objects are skipped. Lines without a batch number get
// "AI-<nowMs>-<n>", n counting the lines accepted so far.
PurchaseImportReading readAiReply(const QString &answerText, qint64 nowMs);

// An expiry as the service writes it: "2027-10", "10/2027", "2027-10-15" or
// "10/27" (two-digit years are 20xx); anything else is no expiry.
std::optional<QString> aiExpiryMonth(const QJsonValue &value);

} // namespace sorvik::purchases
