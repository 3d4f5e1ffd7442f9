#include "core/kept_totals/party_moves.h"

#include "backend/schema/payment_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/kept_totals/kept_groups.h"
#include "core/payments/party_payment.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

#include <vector>

namespace sorvik::kept {

namespace {

using backend::columns::PartyPayments;
using backend::columns::PaymentPartyMonthTotals;

// One kind of row that moves a party's balance, kept per party and month.
struct PartyRows
{
    KeptRows rows;
    const documents::DocumentKind *kind; // none for the payments
};

const QList<PartyRows> &partyRows()
{
    using namespace backend::columns;
    static const QList<PartyRows> rows {
        { { SaleBills::table, SaleBills::billDate, SaleBills::totalAmount, SalePartyMonthTotals::table },
            &documents::invoiceKind() },
        { { SalesReturns::table, SalesReturns::returnDate, SalesReturns::totalAmount,
              CreditNotePartyMonthTotals::table },
            &documents::creditNoteKind() },
        { { PurchaseBills::table, PurchaseBills::billDate, PurchaseBills::totalAmount,
              PurchasePartyMonthTotals::bills },
            &documents::purchaseBillKind() },
        { { PurchaseReturns::table, PurchaseReturns::returnDate, PurchaseReturns::totalAmount,
              PurchasePartyMonthTotals::notes },
            &documents::debitNoteKind() },
        { { PartyPayments::table, PartyPayments::paymentDate, PartyPayments::amount,
              PaymentPartyMonthTotals::table },
            nullptr },
    };
    return rows;
}

// A payment moves the balance by its effect, or else its direction: they
// are kept apart.
const QStringList kPaymentKeys { PaymentPartyMonthTotals::balanceEffect,
    PaymentPartyMonthTotals::paymentType };

QCoro::Task<Money> movesOf(PartyRows party, Period period, QString partyId)
{
    const QString partyColumn = PartyPayments::partyId; // every kind and its totals name it alike
    auto groupsTask = keptGroups(party.rows, std::move(period), party.kind ? QStringList() : kPaymentKeys,
        [partyColumn, partyId](backend::Query &query) { query.eq(partyColumn, partyId); });
    const QList<KeptGroup> groups = co_await groupsTask;
    Money moved;
    for (const KeptGroup &group : groups) {
        moved += party.kind
            ? documents::applied(party.kind->balance, group.amount)
            : payments::balanceMove(group.amount,
                records::optionalTextField(group.keys, PaymentPartyMonthTotals::balanceEffect),
                records::textField(group.keys, PaymentPartyMonthTotals::paymentType));
    }
    co_return moved;
}

} // namespace

QCoro::Task<Money> partyMoves(QString companyId, QString partyId, std::optional<QDate> after)
{
    // From the next day's first moment on: a date column (the purchase
    // bills') compares that bound by its day.
    const Period period { companyId, after ? rangeStartIso(after->addDays(1)) : QString(), QString() };
    // Every read is sent before the first answer is awaited: they run together.
    std::vector<QCoro::Task<Money>> reads;
    for (const PartyRows &rows : partyRows())
        reads.push_back(movesOf(rows, period, partyId));
    Money moved;
    for (QCoro::Task<Money> &read : reads)
        moved += co_await read;
    co_return moved;
}

} // namespace sorvik::kept
