#include "core/party_postings.h"

#include "backend/backend_client.h"
#include "backend/deferred_write.h"
#include "backend/schema/party_columns.h"
#include "backend/select_list.h"
#include "core/records/party.h"

namespace sorvik::postings {

using backend::BackendError;
using backend::Record;
using backend::Transaction;

namespace {

const QString kId = QStringLiteral("id");
const QString kParties = backend::columns::Parties::table;
const QString kPartyCompany = backend::columns::Parties::companyId;
const QString kBalance = backend::columns::Parties::balance;
const QString kIdAndBalance = backend::selectList({ kId, kBalance });
constexpr double kHalfPaisa = 0.005;

backend::Filter balanceFilter(backend::FilterOp op, const QJsonValue &value)
{
    backend::Filter filter;
    filter.column = kBalance;
    filter.op = op;
    filter.value = value;
    return filter;
}

QCoro::Task<void> writeBalance(Transaction &tx, QString companyId, QString partyId, Money balance)
{
    // Every caller read (and so locked) the party in this transaction
    // first: it is still there, and the write needs no answer of its own.
    const Record change { { kBalance, balance.toStored() } }; // outside co_await: g++ 12
    co_await backend::executeDeferred(
        tx, tx.from(kParties).update(change).eq(kId, partyId).eq(kPartyCompany, companyId));
}

} // namespace

QCoro::Task<std::optional<Money>> readPartyBalance(Transaction &tx, QString companyId, QString partyId)
{
    const std::optional<Record> row = co_await tx.from(kParties)
                                          .select(kIdAndBalance)
                                          .eq(kId, partyId)
                                          .eq(kPartyCompany, companyId)
                                          .maybeSingle();
    if (!row)
        co_return std::nullopt;
    co_return records::Party::fromRecord(*row).balance;
}

QCoro::Task<void> postToParty(Transaction &tx, QString companyId, QString partyId, Money amount)
{
    const std::optional<Money> balance = co_await readPartyBalance(tx, companyId, partyId);
    if (!balance)
        throw BackendError(QStringLiteral("The party no longer exists."));
    co_await writeBalance(tx, companyId, partyId, *balance + amount);
}

QCoro::Task<void> postToPartyUnlessMoved(
    Transaction &tx, QString companyId, QString partyId, Money before, Money amount)
{
    // One write, sent without waiting, that holds only while the stored
    // balance still reads as `before`: the caller read (and so locked) the
    // party, so it is there. Stored balances are doubles within a hair of
    // their paisa, so "still `before`" is the half paisa either side of it
    // (or no balance at all, which reads as 0).
    const double stored = before.toStored();
    const Record change { { kBalance, (before + amount).toStored() } }; // outside co_await: g++ 12
    backend::Query write = tx.from(kParties).update(change).eq(kId, partyId).eq(kPartyCompany, companyId);
    for (const auto &[op, bound] : { std::pair { backend::FilterOp::Gt, stored - kHalfPaisa },
             std::pair { backend::FilterOp::Lt, stored + kHalfPaisa } }) {
        QList<backend::Filter> either { balanceFilter(op, bound) };
        if (before.isZero())
            either.append(balanceFilter(backend::FilterOp::Is, QJsonValue()));
        write.anyOf(either);
    }
    co_await backend::executeDeferred(tx, write);
}

} // namespace sorvik::postings
