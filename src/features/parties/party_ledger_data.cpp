#include "features/parties/party_ledger_data.h"

#include "backend/backend_client.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/kept_totals/party_moves.h"
#include "core/newest_first_pages.h"
#include "core/number_format.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace sorvik::parties {

namespace {

using backend::Record;
using backend::Records;
using records::moneyField;
using records::optionalTextField;
using records::textField;

using Source = PartyLedgerPager::Source;

using LedgerPayments = backend::columns::PartyPayments;
using LedgerParties = backend::columns::Parties;

const QString kPayments = LedgerPayments::table;
const QString kPaymentDate = LedgerPayments::paymentDate;
const QString kPartyId = LedgerPayments::partyId;
const QString kTotal = backend::columns::SaleBills::totalAmount;
const QString kId = QStringLiteral("id");

} // namespace

struct PartyLedgerPager::Source
{
    const documents::DocumentKind *kind = nullptr; // none for the payments
    QString dateColumn;
    bool dateOnly = false; // a date without a time (purchase bills)
    QString subtype;
    LedgerEntry::Kind entryKind = LedgerEntry::Kind::Payment;

    QString table() const { return kind ? kind->headerTable : kPayments; }
};

namespace {

// Every kind of row that moves a party's balance, whatever the party's type.
const QList<Source> &ledgerSources()
{
    using Columns = backend::columns::SaleBills;
    using NoteColumns = backend::columns::SalesReturns;
    static const QList<Source> sources = {
        { &documents::invoiceKind(), Columns::billDate, false, QStringLiteral("Sale Invoice"),
            LedgerEntry::Kind::Bill },
        { &documents::creditNoteKind(), NoteColumns::returnDate, false, QStringLiteral("Credit Note"),
            LedgerEntry::Kind::Note },
        { &documents::purchaseBillKind(), backend::columns::PurchaseBills::billDate, true,
            QStringLiteral("Purchase Invoice"), LedgerEntry::Kind::Bill },
        { &documents::debitNoteKind(), backend::columns::PurchaseReturns::returnDate, false,
            QStringLiteral("Debit Note"), LedgerEntry::Kind::Note },
        { nullptr, kPaymentDate, false, {}, LedgerEntry::Kind::Payment },
    };
    return sources;
}

QString boundFirst(const Source &source, QDate day)
{
    return source.dateOnly ? day.toString(Qt::ISODate) : rangeStartIso(day);
}

QString boundLast(const Source &source, QDate day)
{
    return source.dateOnly ? day.toString(Qt::ISODate) : rangeEndIso(day);
}

QDateTime instantOrOldest(const QString &stored)
{
    static const QDateTime oldest(QDate(2000, 1, 1), QTime(0, 0));
    return ledgerInstant(stored).value_or(oldest);
}

LedgerEntry documentEntry(const Record &row, const Source &source, const QString &partyCreatedAt)
{
    LedgerEntry e;
    e.kind = source.entryKind;
    e.subtype = source.subtype;
    e.ref = optionalTextField(row, source.kind->numberColumn).value_or(QStringLiteral("-"));
    e.amount = moneyField(row, kTotal);
    e.date = optionalTextField(row, source.dateColumn).value_or(partyCreatedAt);
    e.delta = documents::applied(source.kind->balance, e.amount);
    e.billId = textField(row, kId);
    e.documentTable = source.table();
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
        : !payment.createdAt.isEmpty()      ? payment.createdAt
                                            : fmt::localIsoMs(QDateTime::currentDateTime());
    e.delta = payment.move();
    e.paymentId = payment.id;
    e.paymentMode = payment.paymentMode;
    return e;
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

PartyLedgerPager::PartyLedgerPager(QString partyId, std::optional<LedgerRange> range, int pageSize)
    : m_partyId(std::move(partyId))
    , m_range(range)
    , m_pageSize(qMax(1, pageSize))
{
}

QCoro::Task<LedgerHead> PartyLedgerPager::start()
{
    backend::Query partyRead = backend::backend().from(LedgerParties::table);
    partyRead
        .select(backend::selectList({ LedgerParties::companyId, LedgerParties::balance,
            LedgerParties::createdAt, LedgerParties::partyName, LedgerParties::phoneNumber,
            LedgerParties::address, LedgerParties::gstin }))
        .eq(kId, m_partyId);
    auto partyTask = partyRead.maybeSingle();
    const std::optional<Record> party = co_await partyTask;

    LedgerHead head;
    head.party = party;
    head.balance = party ? moneyField(*party, LedgerParties::balance) : Money();
    head.createdAt
        = party ? optionalTextField(*party, LedgerParties::createdAt).value_or(QString()) : QString();
    if (head.createdAt.isEmpty())
        head.createdAt = fmt::localIsoMs(QDateTime::currentDateTime());

    // The first window's rows are read beside the sums below, neither
    // waiting for the other (a row without a date takes the party's).
    m_head = head;
    m_streams.clear();
    for (const Source &source : ledgerSources())
        m_streams.append(Stream { &source, {}, {}, {}, false });
    std::vector<QCoro::Task<void>> fills;
    for (Stream &stream : m_streams)
        fills.push_back(fill(stream));

    // The moves from the totals kept per party and month. A party gone has
    // none: documents and payments keep their party.
    head.opening = head.balance;
    m_running = head.balance;
    std::exception_ptr failure;
    if (party) {
        const QString companyId = textField(*party, LedgerParties::companyId);
        // Tasks built before their co_await: g++ 12 mishandles temporaries inside one.
        auto movesTask = kept::partyMoves(companyId, m_partyId);
        // The balance after the range's last entry: what came later taken off.
        std::optional<QCoro::Task<Money>> laterTask;
        if (m_range)
            laterTask.emplace(kept::partyMoves(companyId, m_partyId, m_range->last));
        try {
            head.opening = head.balance - co_await movesTask;
            if (laterTask)
                m_running = head.balance - co_await *laterTask;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Every fill is awaited, a failed one too: they read into this pager.
    for (QCoro::Task<void> &filling : fills) {
        try {
            co_await filling;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);

    m_head = head;
    m_started = true;
    m_openingGiven = false;
    co_return head;
}

// Keeps at least a window's worth of rows buffered (or all that remain), so
// a window can be merged without looking further. Newest first, a row
// without a date last (a document without one is dated at the party's
// creation), the id keeping equal dates apart. Each read after the first
// starts where the last ended: among the dated rows a plain range of the
// ledger index (party, date, id), then among the rows without a date by id,
// so the oldest window costs what the first does.
QCoro::Task<void> PartyLedgerPager::fill(Stream &stream)
{
    const Source &source = *stream.source;
    while (!stream.exhausted && stream.buffered.size() < m_pageSize) {
        const int want = m_pageSize;
        backend::Query page = backend::backend().from(source.table());
        if (source.kind)
            page.select(backend::selectList({ kId, source.kind->numberColumn, kTotal, source.dateColumn }));
        else
            page.select(backend::selectList({ LedgerPayments::id, LedgerPayments::amount,
                LedgerPayments::paymentType, LedgerPayments::paymentDate, LedgerPayments::createdAt,
                LedgerPayments::note, LedgerPayments::paymentMode, LedgerPayments::paymentMethod,
                LedgerPayments::mode, LedgerPayments::balanceEffect }));
        page.eq(kPartyId, m_partyId);
        if (m_range) {
            page.gte(source.dateColumn, boundFirst(source, m_range->first));
            page.lte(source.dateColumn, boundLast(source, m_range->last));
        }
        const bool first = !stream.undated && !stream.lastDate;
        if (stream.undated) {
            page.is(source.dateColumn, QJsonValue::Null);
            if (!stream.lastId.isEmpty())
                page.lt(kId, stream.lastId);
            page.order(kId, false);
        } else {
            if (stream.lastDate) {
                using backend::Filter;
                using backend::FilterOp;
                page.lte(source.dateColumn, *stream.lastDate);
                page.anyOf({ Filter { source.dateColumn, FilterOp::Lt, *stream.lastDate, false, {} },
                    Filter { kId, FilterOp::Lt, stream.lastId, false, {} } });
            }
            paging::orderNewestFirst(page, source.dateColumn);
        }
        page.limit(want);
        auto pageTask = page.execute();
        const Records rows = co_await pageTask;
        if (!rows.isEmpty()) {
            const QJsonValue date = rows.last().value(source.dateColumn);
            stream.lastId = textField(rows.last(), kId);
            if (date.isNull() || date.isUndefined())
                stream.undated = true; // the first read reached them
            else
                stream.lastDate = date;
        }
        for (const Record &row : rows)
            stream.buffered.append(
                source.kind ? documentEntry(row, source, m_head.createdAt) : paymentEntry(row));
        if (rows.size() < want) {
            // The first read saw every row, the undated ones too; a range
            // keeps none without a date.
            if (first || stream.undated || m_range) {
                stream.exhausted = true;
            } else {
                stream.undated = true;
                stream.lastId.clear();
            }
        }
    }
}

QCoro::Task<LedgerEntries> PartyLedgerPager::next()
{
    LedgerEntries window;
    if (!m_started || m_openingGiven)
        co_return window;
    // Every source's window is asked for before the first is awaited.
    std::vector<QCoro::Task<void>> fills;
    for (Stream &stream : m_streams)
        fills.push_back(fill(stream));
    for (QCoro::Task<void> &filling : fills)
        co_await filling;

    // The newest buffered row of any source; the earlier source on a tie.
    const auto newest = [this]() -> Stream * {
        Stream *best = nullptr;
        for (Stream &stream : m_streams) {
            if (stream.buffered.isEmpty())
                continue;
            if (!best
                || instantOrOldest(stream.buffered.first().date)
                    > instantOrOldest(best->buffered.first().date))
                best = &stream;
        }
        return best;
    };
    while (window.size() < m_pageSize) {
        Stream *from = newest();
        if (!from)
            break;
        LedgerEntry entry = from->buffered.takeFirst();
        entry.running = m_running;
        m_running -= entry.delta;
        window.append(entry);
    }

    const bool allGiven = std::all_of(m_streams.cbegin(), m_streams.cend(),
        [](const Stream &stream) { return stream.buffered.isEmpty() && stream.exhausted; });
    if (allGiven && window.size() < m_pageSize) {
        m_openingGiven = true;
        // Inside a range only where it joins the rows above: documents dated
        // before the range (entered after the party, backdated) leave it
        // out, as a range that starts after the party was recorded does.
        const bool shown = !m_range
            || (m_range->contains(instantOrOldest(m_head.createdAt)) && m_running == m_head.opening);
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
