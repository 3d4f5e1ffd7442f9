#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A party's ledger read a window at a time: every document that moved its
// balance (invoices, credit notes, purchase bills, debit notes) and its
// payments merged newest first, each with the balance after it, and last
// the opening balance: the stored balance less every one of those moves,
// which is the balance the party was recorded with. The opening and the
// running balance at the top of a range come from the totals the database
// keeps per party and month (core/kept_totals/party_moves.h), so the first
// window never reads the party's history; and each window reads on from
// the last row given (by date and id), so a window costs the same however
// deep into the history it lies.
namespace sorvik::parties {

struct LedgerEntry
{
    // A bill opens its detail; a note (credit or debit) is listed only.
    enum class Kind { Opening, Bill, Note, Payment };
    Kind kind = Kind::Opening;
    // "Opening Balance", "Sale Invoice", "Credit Note", "Purchase Invoice",
    // "Debit Note", the payment's type
    QString subtype;
    QString ref; // document number, payment note, or the subtype
    Money amount; // as listed: the opening's absolute value
    QString date; // as stored
    Money delta; // the move on the balance
    Money running; // the balance after this entry
    QString billId; // a bill's or note's id
    QString documentTable; // where that id is stored
    QString paymentId;
    QString paymentMode;

    bool isPaymentIn() const { return subtype.toLower().contains(QLatin1String("in")); }
};
using LedgerEntries = QList<LedgerEntry>;

// First day 00:00 to the end of the last day (local time), both included.
struct LedgerRange
{
    QDate first;
    QDate last;
    bool contains(const QDateTime &when) const;
};

// A stored date or date-time as an instant: a date alone is local midnight,
// a text without a zone local time; nothing when it does not read.
std::optional<QDateTime> ledgerInstant(const QString &stored);

// What a load reads of the party itself.
struct LedgerHead
{
    Money balance; // stored; 0 when the row is gone
    QString createdAt;
    std::optional<backend::Record> party; // company_id, party_name, phone_number, address, gstin, balance
    Money opening; // balance − every bill and payment move
};

class PartyLedgerPager
{
public:
    PartyLedgerPager(QString partyId, std::optional<LedgerRange> range = {}, int pageSize = 50);

    // Reads the party and the sums; call before next(). Throws BackendError.
    QCoro::Task<LedgerHead> start();
    // The next window of entries, newest first, the opening last of all (when
    // inside the range). Empty once everything was given. Throws BackendError.
    QCoro::Task<LedgerEntries> next();
    bool atEnd() const { return m_openingGiven; }

    // One kind of row: a document table or the payments.
    struct Source;

private:
    struct Stream
    {
        const Source *source = nullptr;
        QList<LedgerEntry> buffered;
        // The last row read, where the next window starts.
        std::optional<QJsonValue> lastDate;
        QString lastId;
        // The dated rows are all read: the rows without a date come next.
        bool undated = false;
        bool exhausted = false;
    };
    QCoro::Task<void> fill(Stream &stream);

    QString m_partyId;
    std::optional<LedgerRange> m_range;
    int m_pageSize;
    LedgerHead m_head;
    Money m_running;
    QList<Stream> m_streams;
    bool m_started = false;
    bool m_openingGiven = false;
};

// A row's texts as listed: "+ ₹600.00" (U+2212 for a negative move) and
// "Bal: ₹1000" (whole rupees, absolute value).
QString ledgerAmountText(const LedgerEntry &entry);
QString ledgerRunningText(const LedgerEntry &entry);

} // namespace sorvik::parties
