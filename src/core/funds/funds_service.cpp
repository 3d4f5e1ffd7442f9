/*
 * Reads and saves a company's funds in the backend and keeps this machine's copy in step. The
 * screen's reads ask the backend first and fall back to the copy when that throws; if the backend
 * holds nothing for the company, load() and balances() first send the copy up. Direct saves check
 * the staff member's right and the company, then write the backend, and change the copy last, so a
 * failed save leaves it alone. An entry that belongs to an expense or payment is replaced by a
 * delete and an insert. Inside a caller's transaction the matching change to the copy is handed
 * back instead of made, because the caller may still roll back.
 */
#include "core/funds/funds_service.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/fund_columns.h"
#include "backend/schema/totals_columns.h"
#include "backend/text_length_check.h"
#include "core/company_scope.h"
#include "core/date_bounds.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/funds/fund_amounts.h"
#include "core/funds/funds_mirror.h"
#include "core/newest_first_pages.h"
#include "core/permission_check.h"
#include "core/preferences.h"
#include "core/records/record_fields.h"

#include <QJsonValue>

#include <stdexcept>

namespace sorvik {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;
using namespace fund_keys;

namespace {

const QString kOpeningsTable = backend::columns::CompanyFundOpenings::table;
const QString kEntriesTable = backend::columns::CompanyFundEntries::table;
const QString kEntryTotalsTable = backend::columns::FundEntryTotals::table;
const QString kRowCount = backend::columns::FundEntryTotals::rowCount;
const QString kAmountPaise = backend::columns::FundEntryTotals::amountPaise;
const QString kCompanyId = backend::columns::CompanyRows::companyId;

QString entrySelectList()
{
    // The id is added in front of the shared column list, which removeEntry() uses without it to
    // match an entry by its values.
    return (QStringList { kId } + fundEntryColumns()).join(QStringLiteral(", "));
}

// A stored opening: a number, or none (0). Anything else is a damaged row
// and throws.
Money openingValue(const std::optional<Record> &row, const QString &column)
{
    return row ? records::moneyField(*row, column) : Money();
}

// A kept total's whole paise. Anything else is a damaged row and throws.
Money keptPaise(const Record &group)
{
    // The sum is read as a decimal and has to be whole. 12345 leaves no remainder and becomes
    // 12345 paise, while 123.5 leaves half of kScale and throws instead of being rounded.
    const Decimal paise = records::decimalField(group, kAmountPaise);
    if (paise.units() % Decimal::kScale != 0)
        throw records::RecordValueError(kAmountPaise, group.value(kAmountPaise));
    return Money::fromPaise(paise.units() / Decimal::kScale);
}

const QString kOpeningCash = backend::columns::CompanyFundOpenings::openingCash;
const QString kOpeningBank = backend::columns::CompanyFundOpenings::openingBank;

Record openingsRow(const QString &companyId, Money openingBank, Money openingCash)
{
    return Record { { kCompanyId, companyId }, { kOpeningCash, openingCash.toStored() },
        { kOpeningBank, openingBank.toStored() },
        { backend::columns::CompanyFundOpenings::updatedAt,
            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } };
}

Record entryRow(const QString &companyId, const FundEntry &entry)
{
    Record row = entry.toRecord();
    row.remove(kId); // the server makes the identity
    row.insert(kCompanyId, companyId);
    return row;
}

FundEntry withIdFrom(FundEntry entry, const Records &written)
{
    // When the backend returned no row or no id, the entry comes back unchanged, with whatever id
    // it had.
    if (!written.isEmpty() && written.first().contains(kId))
        entry.id = records::textField(written.first(), kId);
    return entry;
}

QList<FundEntry> entriesOf(const Records &rows)
{
    QList<FundEntry> entries;
    entries.reserve(rows.size());
    for (const Record &row : rows)
        entries.append(FundEntry::fromRecord(row));
    return entries;
}

// The process-wide client; none installed counts as a backend failure.
backend::BackendClient &client()
{
    // Thrown as a std::exception so that a missing client takes the same path as a failed request:
    // the reads catch it and answer from the copy.
    if (!backend::hasBackend())
        throw std::runtime_error("no backend client");
    return backend::backend();
}

// An open transaction: the caller's, or one of our own that commit() ends.
// Dropped without commit(), our own rolls back.
class Writer
{
public:
    // A factory stands in for a constructor because starting a transaction has to be awaited,
    // which a constructor cannot do.
    static QCoro::Task<std::unique_ptr<Writer>> open(Transaction *outer)
    {
        auto writer = std::make_unique<Writer>();
        writer->m_tx = outer;
        if (!outer) {
            writer->m_own = co_await client().begin();
            writer->m_tx = writer->m_own.get();
        }
        co_return writer;
    }

    backend::Query from(const QString &table) { return m_tx->from(table); }

    QCoro::Task<void> commit()
    {
        // A caller's transaction is left open here, since ending it is up to its owner; m_own is
        // set only when open() began one itself.
        if (m_own)
            co_await m_own->commit();
    }

private:
    Transaction *m_tx = nullptr;
    std::unique_ptr<Transaction> m_own;
};

bool holdsAnything(const FundsSnapshot &snapshot)
{
    // Decides whether the copy is worth sending up. Without it, a new company with nothing
    // recorded would get an openings row of zeros in the backend.
    return !snapshot.openingCash.isZero() || !snapshot.openingBank.isZero() || !snapshot.entries.isEmpty();
}

// The company's openings row and every fund entry, newest first: what the
// funds screen's full load and the copy's rebuild both start from.
struct StoredFunds
{
    // Empty means that the company has no row, which is not the same as a row of zeros: only the
    // first lets the local copy go up.
    std::optional<Record> openings;
    Records entries;
};

// The company's one row of openings, if it has one.
QCoro::Task<std::optional<Record>> readOpenings(QString companyId)
{
    co_return co_await client()
        .from(kOpeningsTable)
        .select(kOpeningCash + QStringLiteral(", ") + kOpeningBank)
        .eq(kCompanyId, companyId)
        .maybeSingle();
}

// The id is taken by value because a coroutine keeps its own copy of such a parameter; a reference
// could dangle once the coroutine is suspended.
QCoro::Task<StoredFunds> readStoredFunds(QString companyId)
{
    StoredFunds stored;
    stored.openings = co_await readOpenings(companyId);
    stored.entries = co_await client()
                         .from(kEntriesTable)
                         .select(entrySelectList())
                         .eq(kCompanyId, companyId)
                         .order(kCreatedAt, false, false)
                         .order(kId, false)
                         .execute();
    co_return stored;
}

} // namespace

FundsMirrorChange::FundsMirrorChange(
    QString companyId, QString sourceId, QString sourceType, std::optional<FundEntry> entry)
    : m_companyId(std::move(companyId))
    , m_sourceId(std::move(sourceId))
    , m_sourceType(std::move(sourceType))
    , m_entry(std::move(entry))
{
}

void FundsMirrorChange::apply() const
{
    // replaceSourceEntry() returns an empty change when it has already updated the copy, so
    // callers can apply the result in either case.
    if (isEmpty())
        return;
    FundsMirror(Preferences::instance(), m_companyId).replaceSourceEntries(m_sourceId, m_sourceType, m_entry);
}

QCoro::Task<FundsSnapshot> FundsService::load(QString companyId)
{
    try {
        const StoredFunds stored = co_await readStoredFunds(companyId);
        const std::optional<Record> &openings = stored.openings;
        const Records &rows = stored.entries;

        // Both have to be missing. A stored openings row, even one of zeros, means the backend is
        // already in use, and sending the copy up then could overwrite its openings. A successful
        // send-up creates that row, which is why it happens once.
        if (!openings && rows.isEmpty()) {
            // Funds recorded on this machine before the backend held any go up once.
            const FundsSnapshot local = FundsMirror(Preferences::instance(), companyId).read();
            // If the send fails, sendUp() returns the local funds unchanged, so the screen still
            // shows them.
            if (holdsAnything(local))
                co_return co_await sendUp(companyId, local);
        }

        FundsSnapshot snapshot;
        snapshot.openingCash = openingValue(openings, kOpeningCash);
        snapshot.openingBank = openingValue(openings, kOpeningBank);
        snapshot.entries = entriesOf(rows);
        co_return snapshot;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error loading funds: "), errorText(error));
    }
    // Reached only after a logged failure; the caller gets the copy and no exception.
    co_return FundsMirror(Preferences::instance(), companyId).read();
}

// Rebuilds the copy from the backend in the background of normal use. Failures are logged and
// never reach the caller, and the existing copy then stays.
QCoro::Task<void> FundsService::refreshCopy(QString companyId)
{
    // A page at a time: a long history costs the same memory as a short one,
    // and the reads leave room for the screen's own between them.
    constexpr int kPage = 2000;
    try {
        const std::optional<Record> openings = co_await readOpenings(companyId);
        QList<FundEntry> page = co_await entriesPage(companyId, std::nullopt, kPage);
        // With nothing in the backend the copy may hold funds that have not been sent up yet, so
        // it must not be replaced by an empty one.
        if (!openings && page.isEmpty())
            co_return;
        FundsCopyRebuild rebuild(FundsMirror(Preferences::instance(), companyId),
            openingValue(openings, kOpeningBank), openingValue(openings, kOpeningCash));
        while (!page.isEmpty()) {
            if (!rebuild.addNewestFirst(page)) {
                logError(
                    QStringLiteral("Error refreshing the funds copy: "), QStringLiteral("no scratch space"));
                co_return;
            }
            // A short page is the last one, which saves a query. 4500 entries come as 2000, 2000
            // and 500 and stop here; exactly 4000 need a third query, whose empty page ends the
            // loop.
            if (page.size() < kPage)
                break;
            // The oldest entry read so far marks where the next page starts. Going by position
            // instead would repeat or skip entries when one is added or deleted between two
            // queries.
            const FundEntry last = page.last();
            page = co_await entriesPage(companyId, last, kPage);
        }
        // The result needs no handling: on false the previous copy is still in place.
        rebuild.commit();
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error refreshing the funds copy: "), errorText(error));
    }
}

QCoro::Task<FundsBalances> FundsService::balances(QString companyId)
{
    try {
        const std::optional<Record> openings = co_await readOpenings(companyId);
        // One row per account and direction, kept in step with the entries
        // by the backend, so the balance costs the same at any history size.
        const QString sums = kAccount + QStringLiteral(", ") + kType + QStringLiteral(", ") + kAmountPaise;
        backend::Query keptQuery = client().from(kEntryTotalsTable);
        // Groups whose entries have all been deleted are left out. They would add nothing to the
        // balance, yet would keep the list below from being empty and so block the send-up.
        keptQuery.select(sums).eq(kCompanyId, companyId).gt(kRowCount, 0);
        const Records kept = co_await keptQuery.execute();
        // Entries of 50, 30 and 20 with the same account and direction arrive as one group of
        // 10000 paise and become one entry of 100, so the snapshot's usual balance arithmetic
        // works on them.
        QList<FundEntry> groups;
        for (const Record &group : kept) {
            FundEntry entry = FundEntry::fromRecord(group);
            entry.amount = keptPaise(group);
            groups.append(entry);
        }

        // Stays at zero when neither the backend nor the copy holds anything.
        FundsSnapshot totals;
        if (!openings && groups.isEmpty()) {
            const FundsSnapshot local = FundsMirror(Preferences::instance(), companyId).read();
            if (holdsAnything(local))
                totals = co_await sendUp(companyId, local);
        } else {
            totals.openingCash = openingValue(openings, kOpeningCash);
            totals.openingBank = openingValue(openings, kOpeningBank);
            // Each group counts as one entry holding its sum.
            totals.entries = groups;
        }
        co_return FundsBalances { totals.cashBalance(), totals.bankBalance() };
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error loading funds: "), errorText(error));
    }
    // The copy has no kept totals, so here the balances come from replaying and adding up its
    // single entries.
    const FundsSnapshot local = FundsMirror(Preferences::instance(), companyId).read();
    co_return FundsBalances { local.cashBalance(), local.bankBalance() };
}

QCoro::Task<FundsSnapshot> FundsService::openings(QString companyId)
{
    try {
        const std::optional<Record> row = co_await readOpenings(companyId);
        FundsSnapshot snapshot;
        snapshot.openingCash = openingValue(row, kOpeningCash);
        snapshot.openingBank = openingValue(row, kOpeningBank);
        co_return snapshot;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error loading funds: "), errorText(error));
    }
    FundsSnapshot local = FundsMirror(Preferences::instance(), companyId).read();
    // The backend path returns no entries, so they are dropped here too and both paths give the
    // same kind of answer.
    local.entries.clear();
    co_return local;
}

// Returns up to `count` entries that follow `last`, or the newest ones when it is empty. Unlike
// load(), it does not fall back to the copy: a failure reaches the caller, since pages from two
// sources would not fit together.
QCoro::Task<QList<FundEntry>> FundsService::entriesPage(
    QString companyId, std::optional<FundEntry> last, int count)
{
    backend::Query query = client().from(kEntriesTable);
    query.select(entrySelectList()).eq(kCompanyId, companyId);
    if (last) {
        // An entry without a date is passed on as JSON null, so paging can continue from it by its
        // id.
        const QJsonValue lastDate = last->createdAt ? QJsonValue(*last->createdAt) : QJsonValue();
        paging::startAfter(query, kCreatedAt, lastDate, last->id);
    }
    // The order has to be the one startAfter() counts on; with another order, pages would overlap
    // or leave gaps.
    paging::orderNewestFirst(query, kCreatedAt);
    query.limit(count);
    const Records rows = co_await query.execute();
    co_return entriesOf(rows);
}

// Sends the copy up in one transaction and returns it with the backend's
// ids (unchanged when the send fails).
QCoro::Task<FundsSnapshot> FundsService::sendUp(QString companyId, FundsSnapshot local)
{
    try {
        auto writer = co_await Writer::open(nullptr);
        const Record openings = openingsRow(companyId, local.openingBank, local.openingCash);
        // The conflict column is the company id, so a row that exists by now is updated instead of
        // failing as a duplicate.
        co_await writer->from(kOpeningsTable).upsert(openings, kCompanyId).execute();
        // Ids are filled into a separate list that `local` takes over only after the commit, so a
        // rollback returns the funds without ids of rows that do not exist.
        QList<FundEntry> sent = local.entries;
        if (!sent.isEmpty()) {
            Records rows;
            for (const FundEntry &entry : std::as_const(sent))
                rows.append(entryRow(companyId, entry));
            const Records written = co_await writer->from(kEntriesTable).insert(rows).select(kId).execute();
            // Ids are matched to entries by position, which makes sense only when one row came
            // back for each entry sent. With any other count the entries keep the ids they had.
            if (written.size() == sent.size()) {
                for (qsizetype i = 0; i < sent.size(); ++i)
                    sent[i] = withIdFrom(sent[i], Records { written[i] });
            }
        }
        co_await writer->commit();
        // The copy needs the new ids so that a later removal can name its row. This comes after
        // the commit, since ids from a rolled-back insert would match nothing.
        FundsMirror(Preferences::instance(), companyId).writeEntries(sent);
        local.entries = sent;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error sending local funds to the backend: "), errorText(error));
    }
    co_return local;
}

QCoro::Task<void> FundsService::saveOpenings(
    Session session, QString companyId, Money openingBank, Money openingCash)
{
    requireAccess(session, QStringLiteral("cash_in_hand"), QStringLiteral("edit"),
        noPermissionTo(QStringLiteral("set opening balances")));
    requireSessionCompany(session, companyId);
    // Both amounts are checked before anything is sent, so a bad cash figure also stops a good
    // bank figure from being saved. The name tells the user which field is meant.
    for (const auto &[amount, name] : { std::pair { openingBank, QStringLiteral("Opening Bank") },
             std::pair { openingCash, QStringLiteral("Opening Cash") } }) {
        const QString problem = fundAmountProblem(amount, fundOpeningField(name));
        if (!problem.isEmpty())
            throw BackendError(problem, QStringLiteral("22003"));
    }
    // One row in one statement: it is written whole or not at all, and a
    // failure reaches the caller with the copy left as it was. Rows are
    // built before the co_await: g++ 12 may destroy a temporary of a
    // co_await expression twice.
    const Record openings = openingsRow(companyId, openingBank, openingCash);
    co_await client().from(kOpeningsTable).upsert(openings, kCompanyId).execute();
    // Reached only when the backend took the row, as a failed upsert throws past it.
    FundsMirror(Preferences::instance(), companyId).writeOpenings(openingBank, openingCash);
}

QCoro::Task<FundEntry> FundsService::addEntry(Session session, QString companyId, FundEntry entry)
{
    requireAccess(session, QStringLiteral("cash_in_hand"), QStringLiteral("create"),
        noPermissionTo(QStringLiteral("add fund entries")));
    requireSessionCompany(session, companyId);
    const QString none;
    // Unset fields are passed as empty texts, so only texts that were really given can be refused
    // for their length.
    backend::refuseLongTexts(kEntriesTable,
        { { fund_keys::kType, entry.type.value_or(none) },
            { fund_keys::kAccount, entry.account.value_or(none) },
            { fund_keys::kSource, entry.source.value_or(none) },
            { fund_keys::kNote, entry.note.value_or(none) },
            { fund_keys::kPaymentMode, entry.paymentMode.value_or(none) },
            { fund_keys::kPaymentStatus, entry.paymentStatus.value_or(none) },
            { fund_keys::kCategory, entry.category.value_or(none) },
            { fund_keys::kCreatedAt, entry.createdAt.value_or(none) } });
    const QString problem = fundAmountProblem(entry.amount, fundAmountField());
    if (!problem.isEmpty())
        throw BackendError(problem, QStringLiteral("22003"));
    refuseStoredDate(QStringLiteral("Date"), entry.createdAt.value_or(QString()));
    // One row, so its own statement is the whole transaction; a failure
    // reaches the caller and the copy stays as it was.
    const Record row = entryRow(companyId, entry);
    // Asks for the new row's id, because entryRow() leaves the identity to the server.
    const Records written = co_await client().from(kEntriesTable).insert(row).select(kId).execute();
    // A reply without exactly one row counts as a failed save and throws before the copy is
    // changed.
    if (written.size() != 1)
        throw BackendError(QStringLiteral("The fund entry was not saved."));
    // With the id in both the copy and the returned entry, a later delete can address this exact
    // row.
    entry = withIdFrom(entry, written);
    FundsMirror(Preferences::instance(), companyId).addEntry(entry);
    co_return entry;
}

QCoro::Task<void> FundsService::removeEntry(Session session, QString companyId, FundEntry entry)
{
    requireAccess(session, QStringLiteral("cash_in_hand"), QStringLiteral("delete"),
        noPermissionTo(QStringLiteral("delete fund entries")));
    requireSessionCompany(session, companyId);
    // The company filter applies in both branches below, so even a known id cannot delete another
    // company's row.
    backend::Query query = client().from(kEntriesTable).remove().eq(kCompanyId, companyId);
    if (!entry.id.isEmpty()) {
        query.eq(kId, entry.id);
    } else {
        // Never written up (or written while offline): match every column.
        const Record values = entry.toRecord();
        for (const QString &column : fundEntryColumns()) {
            const QJsonValue value = values.value(column);
            // In SQL a comparison with null is never true, so unset columns need an "is null"
            // test; with eq() an entry without a note would match no row.
            if (value.isNull() || value.isUndefined())
                query.is(column, QJsonValue::Null);
            else
                query.eq(column, value);
        }
    }
    co_await query.execute();
    // After the backend delete, so that a failure leaves the entry in the copy as well.
    FundsMirror(Preferences::instance(), companyId).removeEntry(entry);
}

QCoro::Task<FundsMirrorChange> FundsService::removeSourceEntry(
    QString companyId, QString sourceId, QString sourceType, Transaction *transaction)
{
    // Replacing with no new entry leaves just the delete.
    co_return co_await replaceSourceEntry(companyId, sourceId, sourceType, std::nullopt, transaction);
}

QCoro::Task<FundsMirrorChange> FundsService::upsertPartyPaymentEntry(QString companyId, QString note,
    std::optional<QString> partyName, QDateTime paymentDate, QString paymentId, QString paymentMode,
    Money amount, QString paymentStatus, QString paymentType, Transaction *transaction)
{
    // The payment's id becomes the source id, so saving a payment again replaces its entry instead
    // of adding a second one. If no entry is made, the old one is still removed.
    std::optional<FundEntry> entry = partyPaymentEntry(
        note, partyName, paymentDate, paymentId, paymentMode, amount, paymentStatus, paymentType);
    co_return co_await replaceSourceEntry(
        companyId, paymentId, kPartyPaymentSource, std::move(entry), transaction);
}

QCoro::Task<FundsMirrorChange> FundsService::upsertExpenseEntry(QString category, QString companyId,
    QDateTime expenseDate, QString expenseId, QString note, QString paymentMode, Money amount,
    Transaction *transaction)
{
    // Works like the payment case, with the expense's id and source type naming the rows to
    // replace.
    std::optional<FundEntry> entry
        = expenseEntry(category, expenseDate, expenseId, note, paymentMode, amount);
    co_return co_await replaceSourceEntry(
        companyId, expenseId, kExpenseSource, std::move(entry), transaction);
}

namespace {

// Deletes the source's rows and inserts its new entry, if any; returns the
// entry as written (with the backend's id).
QCoro::Task<std::optional<FundEntry>> writeSourceEntry(
    backend::Query removal, std::optional<backend::Query> insertion, std::optional<FundEntry> entry)
{
    // The delete has to run first: it selects by source, and the new row carries the same source,
    // so in the other order it would be deleted too.
    co_await removal.execute();
    if (insertion) {
        const Records written = co_await insertion->execute();
        // Dereferencing is valid because both callers build an insertion only when there is an
        // entry.
        entry = withIdFrom(*entry, written);
    }
    co_return entry;
}

} // namespace

// Inside the caller's transaction the caller decides, and a failure reaches
// it; alone, a failed insert rolls the delete back and is logged.
QCoro::Task<FundsMirrorChange> FundsService::replaceSourceEntry(QString companyId, QString sourceId,
    QString sourceType, std::optional<FundEntry> entry, Transaction *transaction)
{
    // The copy is not touched on this path, because the caller's transaction may still roll back.
    // The returned change is meant to be applied once that transaction has committed.
    if (transaction) {
        backend::Query removal = transaction->from(kEntriesTable);
        // The type is matched along with the id, so a payment and an expense that share an id do
        // not remove each other's entries.
        removal.remove().eq(kCompanyId, companyId).eq(kSourceType, sourceType).eq(kSourceId, sourceId);
        std::optional<backend::Query> insertion;
        if (entry) {
            const Record row = entryRow(companyId, *entry);
            insertion = transaction->from(kEntriesTable);
            insertion->insert(row).select(kId);
        }
        const std::optional<FundEntry> written = co_await writeSourceEntry(removal, insertion, entry);
        co_return FundsMirrorChange(companyId, sourceId, sourceType, written);
    }

    try {
        // Delete and insert share one transaction, so a failed insert cannot leave the source
        // without its former entry. Leaving the block before commit() destroys the writer, which
        // rolls back.
        auto writer = co_await Writer::open(nullptr);
        backend::Query removal = writer->from(kEntriesTable);
        removal.remove().eq(kCompanyId, companyId).eq(kSourceType, sourceType).eq(kSourceId, sourceId);
        std::optional<backend::Query> insertion;
        if (entry) {
            const Record row = entryRow(companyId, *entry);
            insertion = writer->from(kEntriesTable);
            insertion->insert(row).select(kId);
        }
        entry = co_await writeSourceEntry(removal, insertion, entry);
        co_await writer->commit();
    } catch (const std::exception &error) {
        // `entry` tells the two cases apart: it holds a value for a save and is empty for a plain
        // removal.
        logError(entry ? QStringLiteral("Error saving fund entry: ")
                       : QStringLiteral("Error removing fund entry: "),
            errorText(error));
    }
    // Runs after a logged failure as well, so the copy follows the expense or payment even while
    // the backend cannot be reached.
    FundsMirrorChange(companyId, sourceId, sourceType, entry).apply();
    // Empty because the copy has just been updated; a caller that applies it changes nothing.
    co_return FundsMirrorChange();
}

} // namespace sorvik
