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
const QString kBalance = QStringLiteral("balance");

QCoro::Task<void> writeBalance(Transaction &tx, QString partyId, Money balance)
{
    // Every caller read (and so locked) the party in this transaction
    // first: it is still there, and the write needs no answer of its own.
    const Record change { { kBalance, balance.toStored() } }; // outside co_await: g++ 12
    co_await backend::executeDeferred(tx, tx.from(kParties).update(change).eq(kId, partyId));
}

} // namespace

QCoro::Task<std::optional<ReadBalance>> readPartyBalanceAsStored(Transaction &tx, QString partyId)
{
    const std::optional<Record> row
        = co_await tx.from(kParties).select(QStringLiteral("id, balance")).eq(kId, partyId).maybeSingle();
    if (!row)
        co_return std::nullopt;
    co_return ReadBalance { records::Party::fromRecord(*row).balance, row->value(kBalance) };
}

QCoro::Task<std::optional<Money>> readPartyBalance(Transaction &tx, QString partyId)
{
    const std::optional<ReadBalance> read = co_await readPartyBalanceAsStored(tx, partyId);
    if (!read)
        co_return std::nullopt;
    co_return read->balance;
}

QCoro::Task<void> postToParty(Transaction &tx, QString partyId, Money amount)
{
    const std::optional<Money> balance = co_await readPartyBalance(tx, partyId);
    if (!balance)
        throw BackendError(QStringLiteral("The party no longer exists."));
    co_await writeBalance(tx, partyId, *balance + amount);
}

QCoro::Task<void> postToPartyUnlessMoved(Transaction &tx, QString partyId, ReadBalance before, Money amount)
{
    // The check rides on the write: the row matches only while it holds the
    // value read, so a balance the database moved itself is left alone.
    const Record change { { kBalance, (before.balance + amount).toStored() } }; // outside co_await: g++ 12
    backend::Query write = tx.from(kParties).update(change).eq(kId, partyId);
    if (before.stored.isNull() || before.stored.isUndefined())
        write.is(kBalance, QJsonValue::Null);
    else
        write.eq(kBalance, before.stored);
    co_await backend::executeDeferred(tx, write);
}

} // namespace sorvik::postings
