#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A party's ledger read a window at a time: its bills (sales invoices for a
// customer, purchase bills otherwise) and payments merged newest first, each
// with the balance after it, and last the opening balance worked back from
// the stored balance. The opening and the running balance at the top of a
// range come from the backend's sums, so a load reads the same few rows
// however long the history is.
namespace sorvik::parties {

struct LedgerEntry
{
    enum class Kind { Opening, Bill, Payment };
    Kind kind = Kind::Opening;
    QString subtype; // "Opening Balance", "Sale Invoice" / "Purchase Invoice", the payment's type
    QString ref;     // bill number, payment note, or the subtype
    Money amount;    // as listed: the opening's absolute value
    QString date;    // as stored
    Money delta;     // the move on the balance
    Money running;   // the balance after this entry
    QString billId;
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
    std::optional<backend::Record> party; // party_name, phone_number, address, gstin, balance
    Money opening;                        // balance − every bill and payment move
};

class PartyLedgerPager
{
public:
    PartyLedgerPager(QString partyId, bool isCustomer, std::optional<LedgerRange> range = {}, int pageSize = 50);

    // Reads the party and the sums; call before next(). Throws BackendError.
    QCoro::Task<LedgerHead> start();
    // The next window of entries, newest first, the opening last of all (when
    // inside the range). Empty once everything was given. Throws BackendError.
    QCoro::Task<LedgerEntries> next();
    bool atEnd() const { return m_openingGiven; }

private:
    struct Stream
    {
        QList<LedgerEntry> buffered;
        int offset = 0;
        bool exhausted = false;
    };
    QCoro::Task<void> fill(Stream &stream, bool bills);

    QString m_partyId;
    bool m_customer;
    std::optional<LedgerRange> m_range;
    int m_pageSize;
    LedgerHead m_head;
    Money m_running;
    Stream m_bills;
    Stream m_payments;
    bool m_started = false;
    bool m_openingGiven = false;
};

// A row's texts as listed: "+ ₹600.00" (U+2212 for a negative move) and
// "Bal: ₹1000" (whole rupees, absolute value).
QString ledgerAmountText(const LedgerEntry &entry);
QString ledgerRunningText(const LedgerEntry &entry);

} // namespace sorvik::parties
