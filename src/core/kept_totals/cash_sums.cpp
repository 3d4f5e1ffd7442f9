/*
 * Adds up the money a period moved through payments, bills without a party and fund entries. Each
 * method pairs a table of rows with the month table that sums it and leaves the reading to the
 * kept totals, so what is decided here is the grouping, the filter and the sign. A test made on a
 * group sees only its keys, so a column needed for such a test has to be among the grouping
 * columns.
 */
#include "core/kept_totals/cash_sums.h"

#include "backend/schema/fund_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/funds/fund_entry.h"
#include "core/kept_totals/kept_groups.h"
#include "core/payments/party_payment.h"
#include "core/records/record_fields.h"

namespace sorvik::kept {

using backend::columns::CompanyFundEntries;
using backend::columns::FundEntryMonthTotals;
using backend::columns::PartyPayments;
using backend::columns::PaymentMonthTotals;
using backend::columns::PurchaseBills;

namespace {

const KeptRows &keptPayments()
{
    // The parts go by position: table of rows, date column, amount column, month totals table.
    static const KeptRows rows { PartyPayments::table, PartyPayments::paymentDate, PartyPayments::amount,
        PaymentMonthTotals::table };
    return rows;
}

const KeptRows &keptEntries()
{
    static const KeptRows rows { CompanyFundEntries::table, CompanyFundEntries::createdAt,
        CompanyFundEntries::amount, FundEntryMonthTotals::table };
    return rows;
}

// The entries the filter keeps, money in less money out: the totals keep
// them by type.
QCoro::Task<Money> entriesNet(Period period, KeptFilter filter)
{
    // Grouped by type because the type decides the sign: 500 in and 200 out give 500 - 200 = 300.
    auto groupsTask
        = keptGroups(keptEntries(), std::move(period), { FundEntryMonthTotals::type }, std::move(filter));
    const QList<KeptGroup> groups = co_await groupsTask;
    Money net;
    for (const KeptGroup &group : groups)
        net += isMoneyInRow(group.keys) ? group.amount : -group.amount;
    co_return net;
}

} // namespace

QCoro::Task<PaymentSums> movedPayments(Period period)
{
    // The type gives the direction. The others are there for isUnclearedPayment(), which is handed
    // nothing but these keys.
    auto groupsTask = keptGroups(keptPayments(), std::move(period),
        { PaymentMonthTotals::paymentType, PaymentMonthTotals::paymentStatus,
            PaymentMonthTotals::transferStatus, PaymentMonthTotals::status });
    const QList<KeptGroup> groups = co_await groupsTask;
    PaymentSums sums;
    for (const KeptGroup &group : groups) {
        if (payments::isUnclearedPayment(group.keys))
            continue;
        // Every type other than kPaymentIn is counted as money out.
        if (records::textField(group.keys, PaymentMonthTotals::paymentType) == payments::kPaymentIn)
            sums.in += group.amount;
        else
            sums.out += group.amount;
    }
    co_return sums;
}

QCoro::Task<Money> walkInTotal(KeptDocuments bills, Period period)
{
    // Kept by party and month; sale and purchase bills name their columns alike.
    const KeptRows byParty { bills.table, bills.dateColumn, PurchaseBills::totalAmount,
        bills.partyMonthTotals };
    // A bill paid on the spot has null as its party; is() is needed because an SQL comparison by
    // equality never matches null.
    return keptSum(byParty, std::move(period),
        [](backend::Query &query) { query.is(PurchaseBills::partyId, QJsonValue::Null); });
}

QCoro::Task<Money> manualEntriesNet(Period period)
{
    return entriesNet(std::move(period),
        [](backend::Query &query) { query.is(CompanyFundEntries::sourceType, QJsonValue::Null); });
}

QCoro::Task<Money> accountEntriesNet(QString account, Period period)
{
    // The lambda holds its own copy of the account: this method only returns the task, which may
    // still be running when the parameter is gone.
    return entriesNet(std::move(period),
        [account](backend::Query &query) { query.eq(CompanyFundEntries::account, account); });
}

} // namespace sorvik::kept
