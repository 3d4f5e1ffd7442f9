#include "features/sales/invoice/sale_bill_saver.h"

#include "backend/conflict_retry.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"
#include "core/records/sale_bill.h"
#include "core/stock_movements.h"
#include "features/sales/common/sale_totals.h"

#include <QJsonArray>

#include <exception>

namespace sorvik::sales {

using backend::BackendError;
using backend::Record;
using backend::Transaction;

namespace {

const QString kId = QStringLiteral("id");
// The customer's balance the invoice was printed against, for its reprints.
const QString kPreviousBalance = QStringLiteral("previous_balance");

records::SaleBill billHeader(const SaleBillDraft &draft, const SaleTotals &totals)
{
    records::SaleBill bill;
    bill.partyId = records::optionalText(draft.customer->value(kId));
    bill.billNumber = draft.billNumber.trimmed();
    bill.billDate = fmt::localIsoMs(draft.billDate);
    bill.totalAmount = totals.grandTotal;
    bill.taxAmount = totals.totalCalculatedTax;
    bill.taxPercentage = draft.billTaxPercent;
    bill.discountAmount = totals.discount;
    bill.notes = draft.notes.trimmed();
    return bill;
}

// What a stored line took comes back: its quantity plus its free units.
stock::StockMove givenBack(const records::SaleLine &line)
{
    return stock::StockMove{line.itemId.value_or(QString()), line.batchId.value_or(QString()), line.units()};
}

backend::Records lineRows(const QString &saleId, const SaleItemRows &lines)
{
    backend::Records rows;
    rows.reserve(lines.size());
    for (const SaleItemRow &line : lines) {
        records::SaleLine stored;
        stored.saleBillId = saleId;
        if (!line.itemId.isEmpty())
            stored.itemId = line.itemId;
        stored.batchId = line.batchId;
        stored.quantity = line.quantity;
        stored.freeQuantity = line.freeQuantity;
        stored.salePrice = line.salePrice;
        stored.taxRate = line.gstRate;
        stored.totalPrice = line.totalPrice;
        rows.append(stored.toRecord());
    }
    return rows;
}

} // namespace

std::optional<QString> SaleBillSaver::validate(const SaleBillDraft &draft)
{
    if (draft.lines.isEmpty())
        return QStringLiteral("Invoice is empty! Add items first.");
    if (!draft.customer)
        return QStringLiteral("Please select a Customer.");
    if (!draft.inputProblem.isEmpty())
        return draft.inputProblem;
    return std::nullopt;
}

QCoro::Task<SaleSaveOutcome> SaleBillSaver::save(SaleBillDraft draft)
{
    if (const auto problem = validate(draft))
        throw BackendError(*problem);
    // One whole save in its own transaction. The draft is a parameter, not
    // a capture, so the running save owns its copy.
    auto saveOnce = [](SaleBillDraft draft) -> QCoro::Task<SaleSaveOutcome> {
        std::unique_ptr<Transaction> tx = co_await backend::backend().begin();
        std::exception_ptr failure;
        SaleSaveOutcome outcome;
        try {
            outcome = co_await saveIn(*tx, draft);
            co_await tx->commit();
            co_return outcome;
        } catch (...) {
            failure = std::current_exception();
        }
        // co_await is not allowed inside a handler: roll back here.
        try {
            co_await tx->rollback();
        } catch (const BackendError &e) {
            logError(QStringLiteral("Rollback error: "), e.toString());
        }
        std::rethrow_exception(failure);
    };
    // On a shared server another machine's save may win a conflict; this
    // one then runs again whole.
    const std::function<QCoro::Task<SaleSaveOutcome>()> attempt = [saveOnce, draft] { return saveOnce(draft); };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<SaleSaveOutcome> SaleBillSaver::saveIn(Transaction &tx, const SaleBillDraft &draft)
{
    SaleSaveOutcome outcome;
    const QString customerId = records::textOf(draft.customer->value(kId));
    const std::optional<Money> storedBalance = co_await postings::readPartyBalance(tx, customerId);
    if (!storedBalance)
        throw BackendError(QStringLiteral("The party no longer exists."));
    const Money balanceBefore = *storedBalance;
    const SaleTotals totals = computeSaleTotals(draft.lines, draft.discount, draft.billTaxPercent);
    const Money grandTotal = totals.grandTotal;
    Money delta = grandTotal;

    stock::StockMoves moves;
    QString saleId;

    if (!draft.saleId) {
        records::SaleBill bill = billHeader(draft, totals);
        bill.companyId = draft.companyId;
        bill.userId = draft.userId;
        Record header = bill.toRecord();
        header.insert(kPreviousBalance, balanceBefore.toStored());
        const Record inserted = co_await tx.from(QStringLiteral("sale_bills")).insert(header).select().single();
        saleId = records::SaleBill::fromRecord(inserted).id;
        outcome.created = true;
    } else {
        saleId = *draft.saleId;
        const std::optional<Record> stored = co_await tx.from(QStringLiteral("sale_bills"))
                                                 .select(QStringLiteral("party_id, total_amount"))
                                                 .eq(kId, saleId)
                                                 .maybeSingle();
        // Deleted meanwhile: nothing may be written for an invoice that is gone.
        if (!stored)
            throw BackendError(QStringLiteral("This invoice no longer exists."));

        const records::SaleBill old = records::SaleBill::fromRecord(*stored);
        const QString oldCustomer = old.partyId.value_or(QString());
        const Money oldTotal = old.totalAmount;
        if (!oldCustomer.isEmpty() && oldCustomer != customerId)
            co_await postings::postToParty(tx, oldCustomer, -oldTotal);
        else
            delta = grandTotal - oldTotal;

        Record header = billHeader(draft, totals).toRecord();
        header.insert(kPreviousBalance, balanceBefore.toStored());
        co_await tx.from(QStringLiteral("sale_bills")).update(header).eq(kId, saleId).execute();

        // What the stored lines took comes back.
        const backend::Records oldLines = co_await tx.from(QStringLiteral("sale_bill_items"))
                                              .select(QStringLiteral("item_id, batch_id, quantity, free_quantity"))
                                              .eq(QStringLiteral("sale_bill_id"), saleId)
                                              .execute();
        for (const Record &line : oldLines)
            moves.append(givenBack(records::SaleLine::fromRecord(line)));

        co_await tx.from(QStringLiteral("sale_bill_items")).remove().eq(QStringLiteral("sale_bill_id"), saleId).execute();
    }

    co_await tx.from(QStringLiteral("sale_bill_items")).insert(lineRows(saleId, draft.lines)).execute();

    for (const SaleItemRow &line : draft.lines) {
        const Decimal sold = line.quantity + line.freeQuantity;
        moves.append(stock::StockMove{line.itemId, line.batchId.value_or(QString()), -sold});
    }
    co_await stock::applyStockMoves(tx, moves);

    co_await postings::postToPartyUnlessMoved(tx, customerId, balanceBefore, delta);

    outcome.saleId = saleId;
    outcome.balanceBefore = balanceBefore;
    outcome.message = outcome.created ? QStringLiteral("Invoice Generated Successfully!")
                                      : QStringLiteral("Invoice Updated Successfully!");
    co_return outcome;
}

} // namespace sorvik::sales
