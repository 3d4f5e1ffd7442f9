/*
 * Checks and stores changes to parties, each as one transaction that is run again after a
 * conflict. A public write first asks the session's right, then checks what it was given, and only
 * then describes its query in a lambda. writeWithRetry hands that lambda to writeOnce, which opens
 * a transaction, runs the query and commits. Updates and deletes filter by id and by the session's
 * company, so another company's party is not matched.
 */
#include "core/parties/party_writes.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/party_columns.h"
#include "backend/text_length_check.h"
#include "core/company_scope.h"
#include "core/permission_check.h"
#include "core/permission_names.h"

#include <functional>

namespace sorvik::parties {

namespace {

using Parties = backend::columns::Parties;

const QString kGoneMessage = QStringLiteral("The party no longer exists.");

// The transaction rolls back in its destructor when a step throws.
QCoro::Task<backend::Records> writeOnce(std::function<backend::Query(backend::Transaction &)> write)
{
    // Each call begins its own transaction and builds the query against it, so nothing is carried
    // over from an attempt that failed.
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    backend::Query query = write(*tx);
    auto writing = query.execute();
    const backend::Records rows = co_await writing;
    // Reached only when the query succeeded; a throw above skips the commit.
    co_await tx->commit();
    co_return rows;
}

// `write` may run several times and must describe the same query each time, which is why the
// callers capture copies of their row and ids. `attempt` is a named local so that it stays alive
// in this coroutine's frame until the last attempt ends.
QCoro::Task<backend::Records> writeWithRetry(std::function<backend::Query(backend::Transaction &)> write)
{
    const std::function<QCoro::Task<backend::Records>()> attempt = [write] { return writeOnce(write); };
    auto running = backend::retryOnConflict(attempt);
    co_return co_await running;
}

// "create parties", "edit parties", "delete parties".
void requirePartiesAccess(const Session &session, const QString &action)
{
    requireAccess(session, permission::area::parties, action,
        noPermissionTo(action + QLatin1Char(' ') + permission::area::parties));
}

// A row that breaks a party rule is thrown with 23514, the SQL state of a failed check constraint,
// so a caller can treat it like the database's own refusal.
void refuseProblem(const backend::Record &row, bool isNew)
{
    backend::refuseLongTexts(Parties::table, row);
    if (const std::optional<QString> problem = partyRowProblem(row, isNew))
        throw backend::BackendError(*problem, QStringLiteral("23514"));
}

} // namespace

PartyDetails PartyDetails::trimmed() const
{
    return { partyName.trimmed(), phoneNumber.trimmed(), address.trimmed(), gstin.trimmed() };
}

backend::Record PartyDetails::toRecord() const
{
    return { { Parties::partyName, partyName }, { Parties::phoneNumber, phoneNumber },
        { Parties::address, address }, { Parties::gstin, gstin } };
}

// An update may carry only some columns, and one that is absent is not judged. For a new party a
// missing name reads as empty text and a missing type as neither word, so both are refused.
// Example: a row with only a balance of 10 passes as an update, but as a new party gives the name
// message.
std::optional<QString> partyRowProblem(const backend::Record &row, bool isNew)
{
    if ((isNew || row.contains(Parties::partyName))
        && row.value(Parties::partyName).toString().trimmed().isEmpty())
        return QStringLiteral("Party Name is required");
    if (isNew || row.contains(Parties::partyType)) {
        const QString type = row.value(Parties::partyType).toString();
        if (type != QLatin1String("Customer") && type != QLatin1String("Supplier"))
            return QStringLiteral("A party is a Customer or a Supplier.");
    }
    // The balance may be left out even for a new party, but when present it must be a JSON number:
    // null or the text "10" is refused.
    if (row.contains(Parties::balance) && !row.value(Parties::balance).isDouble())
        return QStringLiteral("The balance is not a number.");
    return std::nullopt;
}

QCoro::Task<QString> saveParty(Session session, std::optional<QString> partyId, backend::Record row)
{
    requirePartiesAccess(session, partyId ? permission::action::edit : permission::action::create);
    refuseProblem(row, !partyId);
    if (partyId)
        refuseCompanyChange(session, row);
    else
        requireSessionCompanyRow(session, row);
    const QString company = sessionCompany(session);
    // On a shared server a deadlock with another machine's save undoes the
    // write whole; it then runs again.
    auto writing = writeWithRetry([row, partyId, company](backend::Transaction &tx) {
        // The calls below change `query` in place, so the local itself is returned and the result
        // of the chain is dropped.
        backend::Query query = tx.from(Parties::table);
        if (partyId)
            query.update(row).eq(Parties::id, *partyId).eq(Parties::companyId, company).select(Parties::id);
        else
            query.insert(row).select(Parties::id);
        return query;
    });
    const backend::Records written = co_await writing;
    // An update that matches no row is no database error. The empty answer is the only sign that
    // the party is gone or belongs to another company, and both give the same message.
    if (written.isEmpty())
        throw backend::BackendError(kGoneMessage);
    co_return written.first().value(Parties::id).toString();
}

QCoro::Task<records::Party> addParty(Session session, backend::Record row)
{
    // The invoice editor offers the quick add to whoever may write the
    // invoice, as well as to those who may create parties.
    using namespace permission;
    // Asked only when none of the three rights is held, so this call is there to throw the
    // refusal, worded for creating parties.
    if (!session.allows(area::parties, action::create) && !session.allows(area::sales, action::create)
        && !session.allows(area::sales, action::edit))
        requirePartiesAccess(session, action::create);
    refuseProblem(row, true);
    requireSessionCompanyRow(session, row);
    auto writing = writeWithRetry([row](backend::Transaction &tx) {
        backend::Query query = tx.from(Parties::table);
        // Selects every column because the answer is read into a whole records::Party.
        query.insert(row).select(QStringLiteral("*"));
        return query;
    });
    const backend::Records written = co_await writing;
    if (written.isEmpty())
        throw backend::BackendError(QStringLiteral("The party was not stored."));
    co_return records::Party::fromRecord(written.first());
}

QCoro::Task<PartyDetails> updatePartyDetails(Session session, QString partyId, PartyDetails details)
{
    requirePartiesAccess(session, permission::action::edit);
    // Lengths are measured on the text as typed, so outer spaces count here. The name check below
    // sees the trimmed text, so a name of spaces alone is refused.
    backend::refuseLongTexts(Parties::table,
        { { Parties::partyName, details.partyName }, { Parties::phoneNumber, details.phoneNumber },
            { Parties::address, details.address }, { Parties::gstin, details.gstin } });
    const PartyDetails stored = details.trimmed();
    const backend::Record row = stored.toRecord();
    refuseProblem(row, false);
    const QString company = sessionCompany(session);
    auto writing = writeWithRetry([row, partyId, company](backend::Transaction &tx) {
        backend::Query query = tx.from(Parties::table);
        query.update(row).eq(Parties::id, partyId).eq(Parties::companyId, company).select(Parties::id);
        return query;
    });
    const backend::Records written = co_await writing;
    if (written.isEmpty())
        throw backend::BackendError(kGoneMessage);
    co_return stored;
}

QCoro::Task<void> deleteParty(Session session, QString partyId)
{
    requirePartiesAccess(session, permission::action::remove);
    const QString company = sessionCompany(session);
    // A party of another company is refused; one already gone is no error.
    auto checking = refuseRowsOfOtherCompanies(backend::backend().from(Parties::table), { partyId }, company);
    co_await checking;
    auto writing = writeWithRetry([partyId, company](backend::Transaction &tx) {
        backend::Query query = tx.from(Parties::table);
        // The company is filtered again because the check above ran outside this transaction.
        query.remove().eq(Parties::id, partyId).eq(Parties::companyId, company);
        return query;
    });
    co_await writing;
}

QCoro::Task<void> restoreParty(Session session, backend::Record loadedRow)
{
    // The undo of a delete: it asks the right the delete asked.
    requirePartiesAccess(session, permission::action::remove);
    requireSessionCompanyRow(session, loadedRow);
    auto writing = writeWithRetry([loadedRow](backend::Transaction &tx) {
        backend::Query query = tx.from(Parties::table);
        // Nothing is selected back, as the caller already holds the row.
        query.insert(loadedRow);
        return query;
    });
    co_await writing;
}

} // namespace sorvik::parties
