#include "core/party_postings.h"

#include "backend/backend_client.h"
#include "backend/deferred_write.h"
#include "core/records/party.h"

namespace sorvik::postings {

using backend::BackendError;
using backend::Record;
using backend::Transaction;

namespace {

const QString kId = QStringLiteral("id");
const QString kParties = QStringLiteral("parties");

QCoro::Task<void> writeBalance(Transaction &tx, QString partyId, Money balance)
{
    // Every caller read (and so locked) the party in this transaction
    // first: it is still there, and the write needs no answer of its own.
    const Record change { { QStringLiteral("balance"), balance.toStored() } }; // outside co_await: g++ 12
    co_await backend::executeDeferred(tx, tx.from(kParties).update(change).eq(kId, partyId));
}

} // namespace

QCoro::Task<std::optional<Money>> readPartyBalance(Transaction &tx, QString partyId)
{
    const std::optional<Record> row
        = co_await tx.from(kParties).select(QStringLiteral("id, balance")).eq(kId, partyId).maybeSingle();
    if (!row)
        co_return std::nullopt;
    co_return records::Party::fromRecord(*row).balance;
}

QCoro::Task<void> postToParty(Transaction &tx, QString partyId, Money amount)
{
    const std::optional<Money> balance = co_await readPartyBalance(tx, partyId);
    if (!balance)
        throw BackendError(QStringLiteral("The party no longer exists."));
    co_await writeBalance(tx, partyId, *balance + amount);
}

QCoro::Task<void> postToPartyUnlessMoved(Transaction &tx, QString partyId, Money before, Money amount)
{
    const std::optional<Money> now = co_await readPartyBalance(tx, partyId);
    if (!now)
        throw BackendError(QStringLiteral("The party no longer exists."));
    if (*now != before)
        co_return;
    co_await writeBalance(tx, partyId, before + amount);
}

} // namespace sorvik::postings
