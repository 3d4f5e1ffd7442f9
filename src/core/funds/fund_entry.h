#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvik {

// One movement of money in or out of cash or bank, keyed by the columns of
// `company_fund_entries` (without `company_id`). Entries read from the backend
// also carry the row's `id`, which lets one entry be removed alone.
using FundEntry = QJsonObject;

namespace fund_keys {
inline const QString kId = QStringLiteral("id");
inline const QString kSourceType = QStringLiteral("source_type");
inline const QString kSourceId = QStringLiteral("source_id");
inline const QString kType = QStringLiteral("type");
inline const QString kAccount = QStringLiteral("account");
inline const QString kAmount = QStringLiteral("amount");
inline const QString kSource = QStringLiteral("source");
inline const QString kNote = QStringLiteral("note");
inline const QString kPaymentMode = QStringLiteral("payment_mode");
inline const QString kPaymentStatus = QStringLiteral("payment_status");
inline const QString kCategory = QStringLiteral("category");
inline const QString kCreatedAt = QStringLiteral("created_at");
} // namespace fund_keys

inline const QString kPartyPaymentSource = QStringLiteral("party_payment");
inline const QString kExpenseSource = QStringLiteral("expense");

// The eleven entry columns, in table order.
const QStringList &fundEntryColumns();

// The automatic entry of a payment, or none when the payment is not completed.
std::optional<FundEntry> partyPaymentEntry(const QString &note, const std::optional<QString> &partyName,
                                           const QDateTime &paymentDate, const QString &paymentId,
                                           const QString &paymentMode, double amount,
                                           const QString &paymentStatus, const QString &paymentType);

// The automatic entry of an expense (every expense has one).
FundEntry expenseEntry(const QString &category, const QDateTime &expenseDate, const QString &expenseId,
                       const QString &note, const QString &paymentMode, double amount);

// The date of an automatic entry as held: a local time gives no zone designator.
QString fundEntryTime(const QDateTime &when);

// Whether `entry` came from that source record (absent source fields read as "").
bool isFromSource(const FundEntry &entry, const QString &sourceId, const QString &sourceType);

// Newest first by the text of `created_at`; entries without one go last.
// Entries with the same text keep their order.
void sortNewestFirst(QList<FundEntry> &entries);

} // namespace sorvik
