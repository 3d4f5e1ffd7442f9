#include "features/sales/invoice/sale_bill_saver.h"

#include "backend/conflict_retry.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "core/party_postings.h"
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

QString textOf(const QJsonValue &value)
{
    return optionalText(value).value_or(QString());
}

Record billHeader(const SaleBillDraft &draft, const SaleTotals &totals)
{
    return Record{
        {QStringLiteral("party_id"), draft.customer->value(kId)},
        {QStringLiteral("bill_number"), draft.billNumber.trimmed()},
        {QStringLiteral("bill_date"), fmt::localIsoMs(draft.billDate)},
        {QStringLiteral("total_amount"), totals.grandTotal.toStored()},
        {QStringLiteral("tax_amount"), totals.totalCalculatedTax.toStored()},
        {QStringLiteral("tax_percentage"), draft.billTaxPercent},
        {QStringLiteral("discount_amount"), totals.discount.toStored()},
        {QStringLiteral("notes"), draft.notes.trimmed()},
    };
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// What a stored line took comes back: its quantity plus its free units.
stock::StockMove givenBack(const Record &line)
{
    const Decimal amount = Decimal::fromStored(toDouble(line.value(QStringLiteral("quantity"))))
                           + Decimal::fromStored(toDouble(line.value(QStringLiteral("free_quantity"))));
    return stock::StockMove{textOf(line.value(QStringLiteral("item_id"))), textOf(line.value(QStringLiteral("batch_id"))),
        amount};
}

backend::Records lineRows(const QString &saleId, const SaleItemRows &lines)
{
    backend::Records rows;
    rows.reserve(lines.size());
    for (const SaleItemRow &line : lines) {
        rows.append(Record{
            {QStringLiteral("sale_bill_id"), saleId},
            {QStringLiteral("item_id"), line.itemId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(line.itemId)},
            {QStringLiteral("batch_id"), textOrNull(line.batchId)},
            {QStringLiteral("quantity"), line.quantity},
            {QStringLiteral("free_quantity"), line.freeQuantity},
            {QStringLiteral("sale_price"), line.salePrice},
            {QStringLiteral("tax_rate"), line.gstRate},
            {QStringLiteral("total_price"), line.totalPrice.toStored()},
        });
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
    const QString customerId = textOf(draft.customer->value(kId));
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
        Record header = billHeader(draft, totals);
        header.insert(QStringLiteral("company_id"), textOrNull(draft.companyId));
        header.insert(QStringLiteral("user_id"), textOrNull(draft.userId));
        const Record inserted = co_await tx.from(QStringLiteral("sale_bills")).insert(header).select().single();
        saleId = textOf(inserted.value(kId));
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

        const QString oldCustomer = textOf(stored->value(QStringLiteral("party_id")));
        const Money oldTotal = Money::fromStored(toDouble(stored->value(QStringLiteral("total_amount"))));
        if (!oldCustomer.isEmpty() && oldCustomer != customerId)
            co_await postings::postToParty(tx, oldCustomer, -oldTotal);
        else
            delta = grandTotal - oldTotal;

        co_await tx.from(QStringLiteral("sale_bills")).update(billHeader(draft, totals)).eq(kId, saleId).execute();

        // What the stored lines took comes back.
        const backend::Records oldLines = co_await tx.from(QStringLiteral("sale_bill_items"))
                                              .select(QStringLiteral("item_id, batch_id, quantity, free_quantity"))
                                              .eq(QStringLiteral("sale_bill_id"), saleId)
                                              .execute();
        for (const Record &line : oldLines)
            moves.append(givenBack(line));

        co_await tx.from(QStringLiteral("sale_bill_items")).remove().eq(QStringLiteral("sale_bill_id"), saleId).execute();
    }

    co_await tx.from(QStringLiteral("sale_bill_items")).insert(lineRows(saleId, draft.lines)).execute();

    for (const SaleItemRow &line : draft.lines) {
        const Decimal sold = Decimal::fromStored(line.quantity) + Decimal::fromStored(line.freeQuantity);
        moves.append(stock::StockMove{line.itemId, line.batchId.value_or(QString()), -sold});
    }
    co_await stock::applyStockMoves(tx, moves);

    co_await postings::postToPartyUnlessMoved(tx, customerId, balanceBefore, delta);

    outcome.saleId = saleId;
    outcome.balanceBefore = balanceBefore.toStored();
    outcome.message = outcome.created ? QStringLiteral("Invoice Generated Successfully!")
                                      : QStringLiteral("Invoice Updated Successfully!");
    co_return outcome;
}

} // namespace sorvik::sales
