#include "features/parties/party_ledger_data.h"

#include "backend/backend_client.h"
#include "core/number_format.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

namespace sorvik::parties {

namespace {

using backend::Record;
using backend::Records;
using records::moneyField;
using records::optionalTextField;
using records::textField;

const QString kPayments = QStringLiteral("party_payments");
const QString kBillDate = QStringLiteral("bill_date");
const QString kPaymentDate = QStringLiteral("payment_date");
const QString kPartyId = QStringLiteral("party_id");

QString billTable(bool customer)
{
    return customer ? QStringLiteral("sale_bills") : QStringLiteral("purchase_bills");
}

// Sales invoices carry a date and time, purchase bills the date alone.
QString billBoundFirst(bool customer, QDate day)
{
    return customer ? rangeStartIso(day) : day.toString(Qt::ISODate);
}

QString billBoundLast(bool customer, QDate day)
{
    return customer ? rangeEndIso(day) : day.toString(Qt::ISODate);
}

QDateTime instantOrOldest(const QString &stored)
{
    static const QDateTime oldest(QDate(2000, 1, 1), QTime(0, 0));
    return ledgerInstant(stored).value_or(oldest);
}

LedgerEntry billEntry(const Record &row, bool customer, const QString &partyCreatedAt)
{
    LedgerEntry e;
    e.kind = LedgerEntry::Kind::Bill;
    e.subtype = customer ? QStringLiteral("Sale Invoice") : QStringLiteral("Purchase Invoice");
    e.ref = optionalTextField(row, QStringLiteral("bill_number")).value_or(QStringLiteral("-"));
    e.amount = moneyField(row, QStringLiteral("total_amount"));
    e.date = optionalTextField(row, kBillDate).value_or(partyCreatedAt);
    e.delta = customer ? e.amount : -e.amount;
    e.billId = textField(row, QStringLiteral("id"));
    return e;
}

LedgerEntry paymentEntry(const Record &row)
{
    const payments::PartyPayment payment = payments::PartyPayment::fromRecord(row);
    LedgerEntry e;
    e.kind = LedgerEntry::Kind::Payment;
    e.subtype = payment.paymentType;
    const QString note = payment.note.value_or(QString());
    e.ref = note.trimmed().isEmpty() ? e.subtype : note;
    e.amount = payment.amount;
    e.date = !payment.paymentDate.isEmpty() ? payment.paymentDate
             : !payment.createdAt.isEmpty() ? payment.createdAt
                                            : fmt::localIsoMs(QDateTime::currentDateTime());
    e.delta = payment.move();
    e.paymentId = payment.id;
    e.paymentMode = payment.paymentMode;
    return e;
}

// The sum of the bills' moves, and of the payments' moves, over the rows a
// query's filters keep: two small grouped reads.
QCoro::Task<Money> billMoves(QString partyId, bool customer, std::optional<QString> after)
{
    backend::Query sum = backend::backend().from(billTable(customer));
    sum.select(QStringLiteral("total:total_amount.sum()")).eq(kPartyId, partyId);
    if (after)
        sum.gt(kBillDate, *after);
    auto sumTask = sum.execute();
    const Records rows = co_await sumTask;
    const Money total = rows.isEmpty() ? Money() : moneyField(rows.first(), QStringLiteral("total"));
    co_return customer ? total : -total;
}

QCoro::Task<Money> paymentMoves(QString partyId, std::optional<QString> after)
{
    backend::Query sums = backend::backend().from(kPayments);
    sums.select(QStringLiteral("balance_effect, payment_type, total:amount.sum()")).eq(kPartyId, partyId);
    if (after)
        sums.gt(kPaymentDate, *after);
    auto sumsTask = sums.execute();
    const Records groups = co_await sumsTask;
    Money moved;
    for (const Record &group : groups)
        moved += payments::balanceMove(moneyField(group, QStringLiteral("total")),
                                       optionalTextField(group, QStringLiteral("balance_effect")),
                                       textField(group, QStringLiteral("payment_type")));
    co_return moved;
}

} // namespace

bool LedgerRange::contains(const QDateTime &when) const
{
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(last, QTime(23, 59, 59, 999));
    return when >= from && when <= to;
}

std::optional<QDateTime> ledgerInstant(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            when = QDateTime(day, QTime(0, 0));
    }
    if (!when.isValid())
        return std::nullopt;
    return when;
}

PartyLedgerPager::PartyLedgerPager(QString partyId, bool isCustomer, std::optional<LedgerRange> range, int pageSize)
    : m_partyId(std::move(partyId))
    , m_customer(isCustomer)
    , m_range(range)
    , m_pageSize(qMax(1, pageSize))
{
}

QCoro::Task<LedgerHead> PartyLedgerPager::start()
{
    backend::Query partyRead = backend::backend().from(QStringLiteral("parties"));
    partyRead.select(QStringLiteral("balance, created_at, party_name, phone_number, address, gstin"))
        .eq(QStringLiteral("id"), m_partyId);
    auto partyTask = partyRead.maybeSingle();
    const std::optional<Record> party = co_await partyTask;

    LedgerHead head;
    head.party = party;
    head.balance = party ? moneyField(*party, QStringLiteral("balance")) : Money();
    head.createdAt = party ? optionalTextField(*party, QStringLiteral("created_at")).value_or(QString()) : QString();
    if (head.createdAt.isEmpty())
        head.createdAt = fmt::localIsoMs(QDateTime::currentDateTime());

    // Tasks built before their co_await: g++ 12 mishandles temporaries inside one.
    auto billsTask = billMoves(m_partyId, m_customer, std::nullopt);
    const Money bills = co_await billsTask;
    auto paidTask = paymentMoves(m_partyId, std::nullopt);
    const Money paid = co_await paidTask;
    head.opening = head.balance - bills - paid;

    m_running = head.balance;
    if (m_range) {
        // The balance after the range's last entry: what came later taken off.
        auto billsAfterTask = billMoves(m_partyId, m_customer, billBoundLast(m_customer, m_range->last));
        const Money billsAfter = co_await billsAfterTask;
        auto paidAfterTask = paymentMoves(m_partyId, rangeEndIso(m_range->last));
        const Money paidAfter = co_await paidAfterTask;
        m_running = head.balance - billsAfter - paidAfter;
    }

    m_head = head;
    m_bills = {};
    m_payments = {};
    m_started = true;
    m_openingGiven = false;
    co_return head;
}

// Keeps at least a window's worth of rows buffered (or all that remain), so
// a window can be merged without looking further.
QCoro::Task<void> PartyLedgerPager::fill(Stream &stream, bool bills)
{
    if (stream.exhausted || stream.buffered.size() >= m_pageSize)
        co_return;
    const int want = m_pageSize;
    backend::Query page = backend::backend().from(bills ? billTable(m_customer) : kPayments);
    const QString dateColumn = bills ? kBillDate : kPaymentDate;
    if (bills)
        page.select(QStringLiteral("id, bill_number, total_amount, bill_date"));
    else
        page.select(QStringLiteral(
            "id, amount, payment_type, payment_date, created_at, note, payment_mode, payment_method, mode, "
            "balance_effect"));
    page.eq(kPartyId, m_partyId);
    if (m_range) {
        page.gte(dateColumn, bills ? billBoundFirst(m_customer, m_range->first) : rangeStartIso(m_range->first));
        page.lte(dateColumn, bills ? billBoundLast(m_customer, m_range->last) : rangeEndIso(m_range->last));
    }
    // Newest first; a row without a date last (a bill without one is dated
    // at the party's creation). The id keeps the windows apart on equal dates.
    page.order(dateColumn, false, false);
    if (!bills)
        page.order(QStringLiteral("created_at"), false, false);
    page.order(QStringLiteral("id"), false);
    page.range(stream.offset, stream.offset + want - 1);
    auto pageTask = page.execute();
    const Records rows = co_await pageTask;
    stream.offset += int(rows.size());
    if (rows.size() < want)
        stream.exhausted = true;
    for (const Record &row : rows)
        stream.buffered.append(bills ? billEntry(row, m_customer, m_head.createdAt) : paymentEntry(row));
}

QCoro::Task<LedgerEntries> PartyLedgerPager::next()
{
    LedgerEntries window;
    if (!m_started || m_openingGiven)
        co_return window;
    auto billsTask = fill(m_bills, true);
    co_await billsTask;
    auto paymentsTask = fill(m_payments, false);
    co_await paymentsTask;

    while (window.size() < m_pageSize && (!m_bills.buffered.isEmpty() || !m_payments.buffered.isEmpty())) {
        bool takeBill = m_payments.buffered.isEmpty();
        if (!m_bills.buffered.isEmpty() && !m_payments.buffered.isEmpty())
            takeBill = instantOrOldest(m_bills.buffered.first().date) >= instantOrOldest(m_payments.buffered.first().date);
        LedgerEntry entry = takeBill ? m_bills.buffered.takeFirst() : m_payments.buffered.takeFirst();
        entry.running = m_running;
        m_running -= entry.delta;
        window.append(entry);
    }

    const bool allGiven = m_bills.buffered.isEmpty() && m_bills.exhausted && m_payments.buffered.isEmpty()
                          && m_payments.exhausted;
    if (allGiven && window.size() < m_pageSize) {
        m_openingGiven = true;
        const bool shown = !m_range || m_range->contains(instantOrOldest(m_head.createdAt));
        if (shown) {
            LedgerEntry opening;
            opening.kind = LedgerEntry::Kind::Opening;
            opening.subtype = QStringLiteral("Opening Balance");
            opening.ref = opening.subtype;
            opening.amount = m_head.opening.abs();
            opening.date = m_head.createdAt;
            opening.delta = m_head.opening;
            opening.running = m_head.opening;
            window.append(opening);
        }
    }
    co_return window;
}

QString ledgerAmountText(const LedgerEntry &entry)
{
    const QString sign = entry.delta.isNegative() ? QStringLiteral("\u2212") : QStringLiteral("+");
    return sign + QLatin1Char(' ') + fmt::rupees2(entry.amount);
}

QString ledgerRunningText(const LedgerEntry &entry)
{
    return QStringLiteral("Bal: ") + fmt::rupees0(entry.running.abs());
}

} // namespace sorvik::parties
