#include "core/documents/document_save.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "backend/conflict_retry.h"
#include "backend/deferred_write.h"
#include "backend/row_ids.h"
#include "backend/schema/company_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/company_scope.h"
#include "core/documents/awaited_read.h"
#include "core/documents/document_numbers.h"
#include "core/documents/draft_checks.h"
#include "core/documents/goods_cost.h"
#include "core/documents/received_goods.h"
#include "core/documents/stored_document.h"
#include "core/documents/tax_shares.h"
#include "core/party_postings.h"
#include "core/permission_check.h"
#include "core/records/record_fields.h"
#include "core/stock_movements.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <vector>

namespace sorvik::documents {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

const QString kSavedId = QStringLiteral("id");
const QString kSavedCompany = backend::columns::CompanyRows::companyId;

// Every writer takes its locks in one order, so that saves, deletes and
// notes on several counters never wait for one another in a circle: the
// stored document first, then the parties by id, then the items and
// batches by id (the stock owner reads them in that order), then a new
// document's number counter, and last the kept totals its rows move.
QCoro::Task<std::optional<Money>> lockParties(
    Transaction &tx, QString companyId, QStringList parties, QString balanceOf)
{
    parties.removeAll(QString());
    parties.removeDuplicates();
    parties.sort();
    // Sent together, in that order.
    std::vector<QCoro::Task<std::optional<Money>>> reads;
    for (const QString &party : std::as_const(parties))
        reads.push_back(postings::readPartyBalance(tx, companyId, party));
    QList<Awaited<std::optional<Money>>> read;
    for (QCoro::Task<std::optional<Money>> &task : reads) {
        auto readTask = awaitKeepingFailure(std::move(task));
        read.append(co_await readTask);
    }
    std::optional<Money> balance;
    for (qsizetype i = 0; i < parties.size(); ++i) {
        const std::optional<Money> found = read[i].take();
        if (parties.at(i) == balanceOf)
            balance = found;
    }
    co_return balance;
}

// The number the document is stored under (document_numbers.h); the draft's
// own for a kind without numbers.
QCoro::Task<QString> claimedNumber(Transaction &tx, const DocumentKind &kind, DocumentDraft draft,
    QString companyId, std::optional<QString> storedNumber)
{
    if (kind.numberColumn.isEmpty())
        co_return draft.number;
    NumberSeries series;
    series.table = kind.headerTable;
    series.numberColumn = kind.numberColumn;
    series.scopeColumn = kind.numberScopeColumn;
    NumberRequest request;
    request.companyId = companyId;
    request.number = draft.number;
    request.proposed = draft.proposedNumber;
    request.documentId = draft.id;
    request.storedNumber = std::move(storedNumber);
    request.scopeValue = draft.partyId;
    co_return co_await claimNumber(tx, series, request);
}

// The balance a reprint shows and the goods' cost, kept on the header at
// every save.
Record headerWithKept(
    const DocumentKind &kind, Record header, const SavedDocument &saved, std::optional<Money> cost)
{
    if (!kind.balanceBeforeColumn.isEmpty() && saved.balanceBefore)
        header.insert(kind.balanceBeforeColumn, saved.balanceBefore->toStored());
    if (cost)
        header.insert(kind.costColumn, cost->toStored());
    return header;
}

// Each line's share of the document's taxable amount and tax, from the
// figures its header stores.
void keepTaxShares(Records &rows, const DocumentDraft &draft, const DocumentTotals &totals)
{
    using backend::columns::LineTaxShares;
    QList<ShareLine> lines;
    lines.reserve(draft.lines.size());
    for (const DocumentLine &line : draft.lines)
        lines.append({ line.itemId, line.gstRate, line.total });
    const QList<TaxShare> shares
        = taxShares(totals.grandTotal, totals.totalCalculatedTax, draft.billTaxPercent, lines);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].insert(LineTaxShares::taxableShare, shares.at(i).taxable.toStored());
        rows[i].insert(LineTaxShares::taxShare, shares.at(i).tax.toStored());
        rows[i].insert(LineTaxShares::chargedRate, (lines.at(i).rate + draft.billTaxPercent).toStored());
    }
}

// What the document's goods did to stock.
struct MovedGoods
{
    DocumentDraft draft; // a purchase's lines with their items and new batches
    stock::StockMoves moves;
    stock::AppliedMoves applied;
};

// The goods received first (a purchase), then every stock move: the stored
// lines' moves undone (`undone`) and the draft's.
QCoro::Task<MovedGoods> moveGoods(
    Transaction &tx, const DocumentKind &kind, DocumentDraft draft, stock::StockMoves undone)
{
    stock::Receipt receipt;
    receipt.companyId = draft.companyId.value_or(QString());
    MovedGoods out;
    out.moves = std::move(undone);
    std::optional<ReceivedGoods> received;
    if (kind.linesReceiveGoods) {
        auto receiveTask = receiveGoods(tx, std::move(draft));
        received = co_await receiveTask;
        draft = received->draft;
    }
    for (const DocumentLine &line : std::as_const(draft.lines))
        out.moves.append(stock::StockMove {
            line.itemId, line.batchId.value_or(QString()), applied(kind.stock, line.units()) });
    // Items and batches before any row that moves a kept total (built
    // outside co_await: g++ 12).
    auto movesTask = received ? moveReceivedGoods(tx, std::move(*received), out.moves)
                              : stock::applyStockMoves(tx, out.moves, receipt);
    out.applied = co_await movesTask;
    out.draft = std::move(draft);
    co_return out;
}

// `edited`: the header an edit wrote, for a look-up after a lost COMMIT.
// The draft names its company: a stored document, party or item of
// another company is one that is gone.
QCoro::Task<SavedDocument> saveIn(
    Transaction &tx, const DocumentKind &kind, DocumentDraft draft, Record *edited)
{
    const QString companyId = draft.companyId.value_or(QString());
    SavedDocument saved;
    saved.totals = draftTotals(draft);

    saved.paymentQrAmount = paymentQrAmount(kind, saved.totals.grandTotal);
    const QString party = draft.partyId;

    // The stored document, when editing: locked first.
    std::optional<Record> row;
    if (draft.id) {
        saved.id = *draft.id;
        QString columns = storedHeaderColumns();
        if (!kind.numberColumn.isEmpty())
            columns = backend::selectList({ columns, kSavedCompany, kind.numberColumn });
        row = co_await tx.from(kind.headerTable)
                  .select(columns)
                  .eq(kSavedId, saved.id)
                  .eq(kSavedCompany, companyId)
                  .maybeSingle();
        // Deleted meanwhile: nothing may be written for a document that is gone.
        if (!row)
            throw BackendError(kind.goneOnEdit);
    }
    const std::optional<StoredHeader> stored
        = row ? std::optional(StoredHeader::fromRecord(*row)) : std::nullopt;

    // The reads that need nothing from one another go in one flight, in the
    // lock order: the parties, then (when editing, once its lines are known)
    // the items and batches, then the number. The writer runs them back to
    // back, and the save waits once for them all.
    const QStringList parties { party, stored ? stored->partyId : QString() };
    auto lockTask = lockParties(tx, companyId, parties, party); // built before the co_await: g++ 12
    Awaited<std::optional<Money>> locked;
    // What the stored lines moved comes back.
    stock::StockMoves undone;
    if (draft.id) {
        auto linesTask = tx.from(kind.lineTable)
                             .select(storedLineColumns(kind))
                             .eq(kind.parentColumn, saved.id)
                             .execute();
        auto lockedTask = awaitKeepingFailure(std::move(lockTask));
        locked = co_await lockedTask;
        auto storedLinesTask = awaitKeepingFailure(std::move(linesTask));
        Awaited<Records> storedLines = co_await storedLinesTask;
        locked.rethrow();
        stock::StockMoves storedMoves;
        for (const Record &line : storedLines.take())
            storedMoves.append(movedBy(kind, line));
        undone = stock::reversed(storedMoves);
        if (kind.linesReceiveGoods)
            keepStoredBatches(draft, storedMoves);
    } else if (kind.linesReceiveGoods) {
        keepStoredBatches(draft, {}); // every line of a new document makes its batch
    }
    auto goodsTask = moveGoods(tx, kind, draft, std::move(undone));
    const std::optional<QString> storedNumber = draft.id && !kind.numberColumn.isEmpty()
        ? records::optionalTextField(*row, kind.numberColumn)
        : std::nullopt;
    // The number's counter is locked after the items and batches: its
    // look-up joins the flight when the goods' reads have all gone out
    // ahead of it. A purchase line naming its item by name alone is looked
    // up first, so such a document claims its number after its goods.
    const bool numberInFlight = !kind.linesReceiveGoods
        || std::all_of(draft.lines.cbegin(), draft.lines.cend(),
            [](const DocumentLine &line) { return !line.itemId.isEmpty(); });
    std::optional<QCoro::Task<QString>> numberTask;
    if (numberInFlight)
        numberTask.emplace(claimedNumber(tx, kind, draft, companyId, storedNumber));

    if (!draft.id) {
        auto lockedTask = awaitKeepingFailure(std::move(lockTask));
        locked = co_await lockedTask;
    }
    auto movedTask = awaitKeepingFailure(std::move(goodsTask));
    Awaited<MovedGoods> goods = co_await movedTask;
    if (!numberTask && !goods.error && !locked.error)
        numberTask.emplace(claimedNumber(tx, kind, draft, companyId, storedNumber));
    Awaited<QString> claimed;
    if (numberTask) {
        auto claimTask = awaitKeepingFailure(std::move(*numberTask));
        claimed = co_await claimTask;
    }

    const std::optional<Money> partyBalance = locked.take();
    // The guard is the balance as read; what the document prints as its
    // previous balance is that balance without this document, so an edit
    // takes off what the stored one already posted to the same party.
    std::optional<Money> guard;
    if (kind.guardsBalance && !party.isEmpty()) {
        guard = partyBalance;
        if (!guard)
            throw BackendError(QStringLiteral("The party no longer exists."));
        saved.balanceBefore = *guard;
        if (stored && stored->partyId == party)
            saved.balanceBefore = *guard - applied(kind.balance, stored->total);
    }

    // What this document posts to its party, less what the stored one
    // already posted there.
    Money posting = applied(kind.balance, saved.totals.grandTotal);
    MovedGoods moved = goods.take();
    draft = std::move(moved.draft);
    const stock::StockMoves &moves = moved.moves;
    const QStringList &emptied = moved.applied.emptied;
    // Priced once the batches are held, so no price changes under it: the
    // stock owner's read of them gives their prices.
    std::optional<Money> cost;
    if (!kind.costColumn.isEmpty()) {
        auto costTask = draftGoodsCost(tx, kind, draft, moved.applied.batches);
        cost = co_await costTask;
    }
    // The number's counter comes after the document, parties, items and
    // batches, before the rows whose kept totals lock by key; those go in
    // the last flights, so it is held only until the commit.
    draft.number = claimed.take();

    if (!draft.id) {
        Record header = headerWithKept(kind, kind.headerRow(draft, saved.totals, true), saved, cost);
        // The id is made here, so the insert need not wait for the server's
        // answer: it goes with the next read, and a failure ends the save there.
        if (records::textField(header, kSavedId).isEmpty())
            header.insert(kSavedId, backend::newRowId());
        saved.id = records::textField(header, kSavedId);
        co_await backend::executeDeferred(tx, tx.from(kind.headerTable).insert(header));
        saved.created = true;
    } else {
        const Money storedPosting = applied(kind.balance, stored->total);
        if (stored->partyId == party)
            posting = posting - storedPosting;
        else if (!stored->partyId.isEmpty() && !storedPosting.isZero())
            co_await postings::postToParty(tx, companyId, stored->partyId, -storedPosting);

        const Record header = headerWithKept(kind, kind.headerRow(draft, saved.totals, false), saved, cost);
        *edited = header;
        const Records updated = co_await tx.from(kind.headerTable)
                                    .update(header)
                                    .eq(kSavedId, saved.id)
                                    .select(kSavedId)
                                    .execute();
        if (updated.isEmpty())
            throw BackendError(kind.goneOnEdit);
        co_await backend::executeDeferred(
            tx, tx.from(kind.lineTable).remove().eq(kind.parentColumn, saved.id));
    }

    Records rows;
    rows.reserve(draft.lines.size());
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const DocumentLine &line = draft.lines.at(i);
        rows.append(
            kind.linesReceiveGoods ? kind.receivedLineRow(draft, i, saved.id) : kind.lineRow(line, saved.id));
    }
    if (kind.linesCarryTaxShares)
        keepTaxShares(rows, draft, saved.totals);
    // One call for every line; it writes them all or fails the save.
    co_await backend::executeDeferred(tx, tx.from(kind.lineTable).insert(rows));
    // Batches the moves emptied go once the lines above no longer name them.
    co_await stock::removeUnnamedBatches(tx, emptied);
    // An edited purchase may no longer be an item's latest at its price.
    if (kind.linesReceiveGoods && draft.id) {
        QStringList items;
        for (const stock::StockMove &move : std::as_const(moves))
            items.append(move.itemId);
        auto pricesTask = restorePurchasePrices(tx, items);
        co_await pricesTask;
    }

    if (!party.isEmpty()) {
        if (kind.guardsBalance)
            co_await postings::postToPartyUnlessMoved(tx, companyId, party, *guard, posting);
        else if (!posting.isZero())
            co_await postings::postToParty(tx, companyId, party, posting);
    }

    saved.number = draft.number.trimmed();
    co_return saved;
}

// What the server backend says when the link went while COMMIT was on its way.
constexpr const char *kCommitUnanswered = "08007";

QString notKeptMessage()
{
    return QStringLiteral("The database server stopped answering while saving, and the save was not kept. "
                          "Please save it again.");
}

// A new document whose COMMIT got no answer, looked up on a new session
// within what is left of the save's deadline. The lost save held its
// party's row until it ended, so taking that row first waits for it
// (within the lock timeout); then the document's row says whether it was
// kept. Without a party, only a row found is certain. Nothing when the
// server cannot tell in time.
QCoro::Task<std::optional<bool>> keptAfterLostCommit(
    const DocumentKind *kind, QString companyId, QString party, QString id, QDeadlineTimer deadline)
{
    try {
        std::unique_ptr<Transaction> tx = co_await backend::backend().beginWithin(deadline);
        if (!party.isEmpty()) {
            auto waitTask = postings::readPartyBalance(*tx, companyId, party);
            co_await waitTask;
        }
        const Records found
            = co_await tx->from(kind->headerTable).select(kSavedId).eq(kSavedId, id).execute();
        co_await tx->rollback();
        if (found.isEmpty() && party.isEmpty())
            co_return std::nullopt;
        co_return !found.isEmpty();
    } catch (const BackendError &) {
        co_return std::nullopt;
    }
}

// The same values, numbers compared as numbers (a stored amount comes back
// as the server writes it).
bool sameValue(const QJsonValue &written, const QJsonValue &stored)
{
    if (written.isDouble() && stored.isDouble())
        return written.toDouble() == stored.toDouble();
    if (written.isNull() || written.isUndefined())
        return stored.isNull() || stored.isUndefined();
    return written == stored;
}

// An edit whose COMMIT got no answer, looked up on a new session within
// what is left of the save's deadline: the lost save held the document's
// row until it ended, so reading that row in a transaction waits for it;
// the edit was kept when the row holds every value it wrote. Nothing when
// the server cannot tell in time.
QCoro::Task<std::optional<bool>> editKeptAfterLostCommit(
    const DocumentKind *kind, QString id, Record header, QDeadlineTimer deadline)
{
    try {
        std::unique_ptr<Transaction> tx = co_await backend::backend().beginWithin(deadline);
        const Records found = co_await tx->from(kind->headerTable)
                                  .select(header.keys().join(u','))
                                  .eq(kSavedId, id)
                                  .execute();
        co_await tx->rollback();
        if (found.isEmpty())
            co_return false;
        const Record &stored = found.first();
        for (auto it = header.constBegin(); it != header.constEnd(); ++it) {
            if (!sameValue(it.value(), stored.value(it.key())))
                co_return false;
        }
        co_return true;
    } catch (const BackendError &) {
        co_return std::nullopt;
    }
}

// One whole save in its own transaction, which rolls back in its destructor
// when a step throws. The draft is a parameter, not a capture, so the running
// save owns its copy.
QCoro::Task<SavedDocument> saveOnce(const DocumentKind *kind, DocumentDraft draft)
{
    std::unique_ptr<Transaction> tx = co_await backend::backend().begin();
    Record edited;
    auto saveTask = saveIn(*tx, *kind, draft, &edited);
    SavedDocument saved = co_await saveTask;
    std::optional<BackendError> unanswered;
    try {
        co_await tx->commit();
    } catch (const BackendError &error) {
        if (error.code() != QLatin1String(kCommitUnanswered))
            throw;
        unanswered = error;
    }
    if (!unanswered)
        co_return saved;
    // The look-up shares the save's one deadline: the owner waits for the
    // save, not for each of its answers.
    const QDeadlineTimer deadline = tx->deadline();
    tx.reset();
    auto lookUp = saved.created
        ? keptAfterLostCommit(kind, draft.companyId.value_or(QString()), draft.partyId, saved.id, deadline)
        : editKeptAfterLostCommit(kind, saved.id, edited, deadline);
    const std::optional<bool> kept = co_await lookUp;
    if (!kept)
        throw *unanswered;
    if (!*kept)
        throw BackendError(notKeptMessage(), unanswered->code(), unanswered->details());
    co_return saved;
}

} // namespace

QCoro::Task<SavedDocument> saveDocument(Session session, const DocumentKind &kind, DocumentDraft draft)
{
    const QString action = draft.id ? QStringLiteral("edit") : QStringLiteral("create");
    requireAccess(session, kind.permissionArea, action,
        noPermissionTo(action + QLatin1Char(' ') + kind.permissionArea));
    refuseLongDraftTexts(kind, draft);
    if (const std::optional<QString> problem = draftProblem(kind, draft))
        throw BackendError(*problem);
    // The session's company, which a new document names; an edit may leave
    // it out (it is written by the insert only).
    if (draft.companyId || !draft.id)
        requireSessionCompany(session, draft.companyId.value_or(QString()));
    draft.companyId = sessionCompany(session);
    const DocumentKind *of = &kind;
    const std::function<QCoro::Task<SavedDocument>()> attempt = [of, draft] { return saveOnce(of, draft); };
    try {
        co_return co_await backend::retryOnConflict(attempt);
    } catch (const BackendError &error) {
        // A typed number another machine stored between the look-up and the
        // commit meets the unique index: the same refusal as the look-up's.
        if (kind.numberColumn.isEmpty() || !isNumberTaken(error))
            throw;
        throw BackendError(numberTakenMessage(), error.code());
    }
}

} // namespace sorvik::documents
