/*
 * Writes an invoice together with the stock and customer balance it changes, in one transaction
 * that runs again whole on a conflict. save validates and then commits or rolls back; saveIn does
 * the work in a fixed order: balance read, header, old lines given back on an edit, new lines,
 * stock, balance change. Product quantities are collected first, so a product's stock is read once
 * and written once with the net change. Batch stock is read again before each write, because an
 * edit first adds to it and then subtracts.
 */
#include "features/sales/sale_bill_saver.h"

#include "backend/conflict_retry.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "features/sales/sale_totals.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <exception>

namespace sorvik::sales {

using backend::BackendError;
using backend::Record;
using backend::Transaction;

namespace {

constexpr double kMaxStock = 999999;

const QString kId = QStringLiteral("id");

// Quantities per key, remembering the order keys were first named in.
class OrderedAmounts
{
public:
    // A key joins the order once, while its amount grows with each call: adding A 2, B 1, A 3
    // leaves the keys A, B with the amounts 5 and 1.
    void add(const QString &key, double amount)
    {
        if (!m_amounts.contains(key))
            m_order.append(key);
        m_amounts[key] += amount;
    }
    bool contains(const QString &key) const { return m_amounts.contains(key); }
    // An unknown key counts as 0, so the stock sum in saveIn works for products that were just
    // sold or just given back.
    double value(const QString &key) const { return m_amounts.value(key, 0); }
    const QStringList &keys() const { return m_order; }

private:
    QStringList m_order;
    QHash<QString, double> m_amounts;
};

QString textOf(const QJsonValue &value)
{
    return optionalText(value).value_or(QString());
}

// Shared by insert and update. The company and user are left out and added on insert alone, so an
// edit keeps the stored ones. It dereferences draft.customer, so validate must have passed.
Record billHeader(const SaleBillDraft &draft, const SaleTotals &totals)
{
    return Record{
        {QStringLiteral("party_id"), draft.customer->value(kId)},
        {QStringLiteral("bill_number"), draft.billNumber.trimmed()},
        {QStringLiteral("bill_date"), fmt::localIsoMs(draft.billDate)},
        {QStringLiteral("total_amount"), totals.grandTotal},
        {QStringLiteral("tax_amount"), totals.totalCalculatedTax},
        {QStringLiteral("tax_percentage"), draft.billTaxPercent},
        {QStringLiteral("discount_amount"), draft.discount},
        {QStringLiteral("notes"), draft.notes.trimmed()},
    };
}

// Only an absent text becomes null; a text that is present but empty is stored as it is.
QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Needs the id of a header that is already stored. A line without a product is still written, with
// a null item_id, but saveIn moves no stock for it.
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
            {QStringLiteral("total_price"), line.totalPrice},
        });
    }
    return rows;
}

// The product's stock, 0 without a row or value; a failed read ends the save
// (a stock computed from a value never read must not be written).
QCoro::Task<double> readItemStock(Transaction &tx, QString itemId)
{
    const std::optional<Record> row = co_await tx.from(QStringLiteral("items"))
                                          .select(QStringLiteral("current_stock"))
                                          .eq(kId, itemId)
                                          .maybeSingle();
    co_return row ? toDouble(row->value(QStringLiteral("current_stock"))) : 0.0;
}

// A missing batch gives nothing rather than 0, so callers can skip the write instead of treating
// the batch as empty.
QCoro::Task<std::optional<double>> readBatchStock(Transaction &tx, QString batchId)
{
    const std::optional<Record> row = co_await tx.from(QStringLiteral("batches"))
                                          .select(QStringLiteral("batch_stock"))
                                          .eq(kId, batchId)
                                          .maybeSingle();
    if (!row)
        co_return std::nullopt;
    co_return toDouble(row->value(QStringLiteral("batch_stock")));
}

QCoro::Task<void> writeBatchStock(Transaction &tx, QString batchId, double stock)
{
    const Record change{{QStringLiteral("batch_stock"), stock}}; // outside co_await: g++ 12
    co_await tx.from(QStringLiteral("batches"))
        .update(change)
        .eq(kId, batchId)
        .execute();
}

} // namespace

// For example, -3 becomes 0 and 1000005 becomes 999999.
double SaleBillSaver::clampStock(double value)
{
    return std::clamp(value, 0.0, kMaxStock);
}

// The lines are checked first, so a draft with neither lines nor customer reports the empty
// invoice.
std::optional<QString> SaleBillSaver::validate(const SaleBillDraft &draft)
{
    if (draft.lines.isEmpty())
        return QStringLiteral("Invoice is empty! Add items first.");
    if (!draft.customer)
        return QStringLiteral("Please select a Customer.");
    return std::nullopt;
}

QCoro::Task<double> _fetchPartyBalance(Transaction &tx, QString partyId)
{
    const std::optional<Record> row = co_await tx.from(QStringLiteral("parties"))
                                          .select(QStringLiteral("balance"))
                                          .eq(kId, partyId)
                                          .maybeSingle();
    co_return row ? toDouble(row->value(QStringLiteral("balance"))) : 0.0;
}

QCoro::Task<void> _applyPartyDeltaIfDbDidNot(Transaction &tx, QString partyId, double before, double delta)
{
    const double now = co_await _fetchPartyBalance(tx, partyId);
    // With before 500 and delta 120, a balance still at 500 is written as 620, while one already
    // at 620 is left alone.
    if (!fmt::sameAmount(now, before))
        co_return; // the database already moved it: never count the change twice
    const Record change{{QStringLiteral("balance"), before + delta}};
    // The ids are selected so that the update returns the rows it changed. An empty result means
    // that no party matched, and the throw below then ends the save.
    const backend::Records written = co_await tx.from(QStringLiteral("parties"))
                                         .update(change)
                                         .eq(kId, partyId)
                                         .select(kId)
                                         .execute();
    if (written.isEmpty())
        throw BackendError(QStringLiteral("The party no longer exists."));
}

QCoro::Task<SaleSaveOutcome> SaleBillSaver::save(SaleBillDraft draft)
{
    // Runs before a transaction is begun, so a refused draft opens none.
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
            // Inside the try block, so a failed commit goes through the same rollback and rethrow
            // as a failed write.
            co_await tx->commit();
            co_return outcome;
        } catch (...) {
            // Kept so that the first error is the one rethrown to retryOnConflict; a BackendError
            // from the rollback itself is only logged.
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
    // Each attempt takes a fresh copy of the draft and begins a new transaction, so stock and
    // balances are read again rather than carried over from the attempt that lost.
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<SaleSaveOutcome> SaleBillSaver::saveIn(Transaction &tx, const SaleBillDraft &draft)
{
    SaleSaveOutcome outcome;
    const QString customerId = textOf(draft.customer->value(kId));
    // Read before the header is written, so the check at the end can tell whether the database
    // moved the balance during this save.
    const double balanceBefore = co_await _fetchPartyBalance(tx, customerId);
    const SaleTotals totals = computeSaleTotals(draft.lines, draft.discount, draft.billTaxPercent);
    double delta = totals.grandTotal;

    OrderedAmounts givenBack;           // product -> quantity given back by the stored lines
    QHash<QString, double> currentStock; // product -> stock read once per save
    QString saleId;

    if (!draft.saleId) {
        Record header = billHeader(draft, totals);
        header.insert(QStringLiteral("company_id"), textOrNull(draft.companyId));
        header.insert(QStringLiteral("user_id"), textOrNull(draft.userId));
        // The inserted row is read back for its id, which the line rows need.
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
        const double oldTotal = toDouble(stored->value(QStringLiteral("total_amount")));
        // When the customer changes, the old one is relieved of the whole old total and delta
        // stays at the whole new total. With 800 before and 1000 now, the old customer moves by
        // -800 and the new one by +1000.
        if (!oldCustomer.isEmpty() && oldCustomer != customerId) {
            const double oldBalance = co_await _fetchPartyBalance(tx, oldCustomer);
            co_await _applyPartyDeltaIfDbDidNot(tx, oldCustomer, oldBalance, -oldTotal);
        } else {
            // The old total is already in this customer's balance, so only the difference is
            // applied: an invoice going from 1000 to 1180 adds 180.
            delta = totals.grandTotal - oldTotal;
        }

        co_await tx.from(QStringLiteral("sale_bills")).update(billHeader(draft, totals)).eq(kId, saleId).execute();

        // Give back what the stored lines took.
        const backend::Records oldLines = co_await tx.from(QStringLiteral("sale_bill_items"))
                                              .select(QStringLiteral("item_id, batch_id, quantity, free_quantity"))
                                              .eq(QStringLiteral("sale_bill_id"), saleId)
                                              .execute();
        for (const Record &line : oldLines) {
            const QString itemId = textOf(line.value(QStringLiteral("item_id")));
            const double amount = toDouble(line.value(QStringLiteral("quantity")))
                                  + toDouble(line.value(QStringLiteral("free_quantity")));
            // Written as a negated test so that a NaN amount is skipped along with zero and
            // negative ones.
            if (!(amount > 0) || itemId.isEmpty())
                continue;
            givenBack.add(itemId, amount);
            // Product stock is not written until the loop near the end, so this value still has
            // the old lines taken off, however many of them name the product.
            if (!currentStock.contains(itemId))
                currentStock.insert(itemId, co_await readItemStock(tx, itemId));

            const QString batchId = textOf(line.value(QStringLiteral("batch_id")));
            if (batchId.isEmpty())
                continue;
            try {
                // Written at once, so lines sharing a batch build on each other: a batch at 5 with
                // old lines of 2 and 3 goes to 7 and then to 10.
                if (const std::optional<double> stock = co_await readBatchStock(tx, batchId))
                    co_await writeBatchStock(tx, batchId, *stock + amount); // no bound when giving back
            } catch (const BackendError &e) {
                logError(QStringLiteral("Revert batch stock error: "), e.toString());
            }
        }

        // The stored lines are replaced as a whole, so old and new ones need no matching. This
        // must follow the read above, or the quantities to give back would be lost.
        co_await tx.from(QStringLiteral("sale_bill_items")).remove().eq(QStringLiteral("sale_bill_id"), saleId).execute();
    }

    co_await tx.from(QStringLiteral("sale_bill_items")).insert(lineRows(saleId, draft.lines)).execute();

    // What leaves the shelves, per product and per batch under it.
    OrderedAmounts sold;
    // Grouped by product first, so that a product's batches are updated right after the product
    // itself.
    QHash<QString, OrderedAmounts> soldFromBatch;
    for (const SaleItemRow &line : draft.lines) {
        if (line.itemId.isEmpty())
            continue;
        // Free goods leave the shelf too: 10 sold with 2 free takes 12.
        const double amount = line.quantity + line.freeQuantity;
        sold.add(line.itemId, amount);
        if (line.batchId && !line.batchId->isEmpty())
            soldFromBatch[line.itemId].add(*line.batchId, amount);
    }
    // Products met while giving back are already in the map; only newly named ones are read here.
    for (const QString &itemId : sold.keys()) {
        if (!currentStock.contains(itemId))
            currentStock.insert(itemId, co_await readItemStock(tx, itemId));
    }

    // Products from the old lines come first, then those that are new to the invoice. One removed
    // from the invoice stays in the list, so its stock is still returned.
    QStringList products = givenBack.keys();
    for (const QString &itemId : sold.keys()) {
        if (!givenBack.contains(itemId))
            products.append(itemId);
    }
    for (const QString &itemId : products) {
        // Clamped once, on the net result. With 20 in stock, 5 given back and 8 sold, 17 is
        // written; if the product was removed from the invoice, 25 is.
        const double stock = clampStock(currentStock.value(itemId) + givenBack.value(itemId) - sold.value(itemId));
        const Record change{{QStringLiteral("current_stock"), stock}};
        co_await tx.from(QStringLiteral("items"))
            .update(change)
            .eq(kId, itemId)
            .execute();

        // Empty for a product sold without a batch, and the loop then does nothing.
        const OrderedAmounts batches = soldFromBatch.value(itemId);
        for (const QString &batchId : batches.keys()) {
            try {
                // This read sees what giving back has already added: a batch at 4 that got 5 back
                // and now sells 8 ends at 1.
                if (const std::optional<double> batchStock = co_await readBatchStock(tx, batchId))
                    co_await writeBatchStock(tx, batchId, clampStock(*batchStock - batches.value(batchId)));
            } catch (const BackendError &e) {
                logError(QStringLiteral("Apply batch stock error: "), e.toString());
            }
        }
    }

    // Comes after the header, lines and stock are written, so a balance the database moved in
    // response to them shows up in the comparison.
    co_await _applyPartyDeltaIfDbDidNot(tx, customerId, balanceBefore, delta);

    outcome.saleId = saleId;
    outcome.balanceBefore = balanceBefore;
    outcome.message = outcome.created ? QStringLiteral("Invoice Generated Successfully!")
                                      : QStringLiteral("Invoice Updated Successfully!");
    co_return outcome;
}

} // namespace sorvik::sales
