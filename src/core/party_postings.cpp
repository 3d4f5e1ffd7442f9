#include "core/party_postings.h"

#include "backend/backend_client.h"
#include "core/records/party.h"
#include "core/stock_quantity.h"

namespace sorvik::postings {

using backend::BackendError;
using backend::Record;
using backend::Transaction;

namespace {

const QString kId = QStringLiteral("id");
const QString kParties = QStringLiteral("parties");

QCoro::Task<void> writeBalance(Transaction &tx, QString partyId, double balance)
{
    const Record change{{QStringLiteral("balance"), balance}}; // outside co_await: g++ 12
    const backend::Records written = co_await tx.from(kParties).update(change).eq(kId, partyId).select(kId).execute();
    if (written.isEmpty())
        throw BackendError(QStringLiteral("The party no longer exists."));
}

} // namespace

QCoro::Task<std::optional<double>> readPartyBalance(Transaction &tx, QString partyId)
{
    const std::optional<Record> row
        = co_await tx.from(kParties).select(QStringLiteral("id, balance")).eq(kId, partyId).maybeSingle();
    if (!row)
        co_return std::nullopt;
    co_return records::Party::fromRecord(*row).balance;
}

QCoro::Task<void> postToParty(Transaction &tx, QString partyId, double amount)
{
    const std::optional<double> balance = co_await readPartyBalance(tx, partyId);
    if (!balance)
        throw BackendError(QStringLiteral("The party no longer exists."));
    co_await writeBalance(tx, partyId, stock::addQuantities(*balance, amount));
}

QCoro::Task<void> postToPartyUnlessMoved(Transaction &tx, QString partyId, double before, double amount)
{
    const std::optional<double> now = co_await readPartyBalance(tx, partyId);
    if (!now)
        throw BackendError(QStringLiteral("The party no longer exists."));
    if (*now != before)
        co_return;
    co_await writeBalance(tx, partyId, stock::addQuantities(before, amount));
}

} // namespace sorvik::postings
