#pragma once

#include "backend/schema/fund_columns.h"
#include "core/money.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvik {

namespace fund_keys {
// A fund entry's columns (the funds journal keeps an entry under the same keys).
using Entries = backend::columns::CompanyFundEntries;
inline const QString kId = Entries::id;
inline const QString kSourceType = Entries::sourceType;
inline const QString kSourceId = Entries::sourceId;
inline const QString kType = Entries::type;
inline const QString kAccount = Entries::account;
inline const QString kAmount = Entries::amount;
inline const QString kSource = Entries::source;
inline const QString kNote = Entries::note;
inline const QString kPaymentMode = Entries::paymentMode;
inline const QString kPaymentStatus = Entries::paymentStatus;
inline const QString kCategory = Entries::category;
inline const QString kCreatedAt = Entries::createdAt;
} // namespace fund_keys

// One movement of money in or out of cash or bank: a row of
// `company_fund_entries` (without `company_id`), and a line of this
// machine's funds journal. Texts keep "not set" apart from "": an entry
// without an account counts as cash, one with "" counts nowhere.
struct FundEntry
{
    QString id; // the backend row's; "" for an entry never written up
    std::optional<QString> sourceType; // "party_payment", "expense"; none for a manual entry
    std::optional<QString> sourceId;
    std::optional<QString> type; // "in" or "out"
    std::optional<QString> account; // "cash" or "bank"
    Money amount; // none stored counts 0
    std::optional<QString> source;
    std::optional<QString> note;
    std::optional<QString> paymentMode;
    std::optional<QString> paymentStatus;
    std::optional<QString> category;
    std::optional<QString> createdAt; // the entry's date as stored text

    // Throws records::RecordValueError when the amount is no usable number.
    static FundEntry fromRecord(const QJsonObject &row);
    // The columns that are set (`id` only when there is one); the amount as
    // a JSON number. The journal's lines hold exactly this.
    QJsonObject toRecord() const;

    // Opening + money in − money out: no account counts as cash, no type as
    // money in; any other type is money out.
    bool countsAsCash() const { return !account || *account == QLatin1String("cash"); }
    bool countsAsBank() const { return account && *account == QLatin1String("bank"); }
    bool isMoneyIn() const { return !type || *type == QLatin1String("in"); }

    friend bool operator==(const FundEntry &, const FundEntry &) = default;
};

// FundEntry::isMoneyIn read from a row, or from a group of entries' keys,
// holding `type`.
bool isMoneyInRow(const QJsonObject &row);

inline const QString kPartyPaymentSource = QStringLiteral("party_payment");
inline const QString kExpenseSource = QStringLiteral("expense");

// The eleven entry columns, in table order.
const QStringList &fundEntryColumns();

// The automatic entry of a payment, or none when the payment is not completed.
std::optional<FundEntry> partyPaymentEntry(const QString &note, const std::optional<QString> &partyName,
    const QDateTime &paymentDate, const QString &paymentId, const QString &paymentMode, Money amount,
    const QString &paymentStatus, const QString &paymentType);

// The automatic entry of an expense (every expense has one).
FundEntry expenseEntry(const QString &category, const QDateTime &expenseDate, const QString &expenseId,
    const QString &note, const QString &paymentMode, Money amount);

// The date of an automatic entry as held: a local time gives no zone designator.
QString fundEntryTime(const QDateTime &when);

// Whether `entry` came from that source record (absent source fields read as "").
bool isFromSource(const FundEntry &entry, const QString &sourceId, const QString &sourceType);

// Newest first by the text of `created_at`; entries without one go last.
// Entries with the same text keep their order.
void sortNewestFirst(QList<FundEntry> &entries);

} // namespace sorvik
