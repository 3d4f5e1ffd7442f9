#pragma once

#include "features/sales/sale_bill_draft.h"

#include <QCoro/QCoroTask>

namespace sorvik::backend {
class Transaction;
}

namespace sorvik::sales {

struct SaleSaveOutcome
{
    QString saleId;
    bool created = false;
    double balanceBefore = 0; // the customer's balance read before the save
    QString message;          // the success text to show
};

// Stores an invoice: header, lines, the stock of its products and batches and
// the customer's balance, all in one backend transaction. Any failure that
// ends the save rolls every write back and throws BackendError.
class SaleBillSaver
{
public:
    // The validation message, or nothing when the draft can be saved.
    static std::optional<QString> validate(const SaleBillDraft &draft);

    // Throws BackendError (nothing stored) on failure; validate() first.
    static QCoro::Task<SaleSaveOutcome> save(SaleBillDraft draft);

    // The stock of products and batches is clamped to this range when sold from.
    static double clampStock(double value);

private:
    static QCoro::Task<SaleSaveOutcome> saveIn(backend::Transaction &tx, const SaleBillDraft &draft);
};

// The party's stored balance, 0 without a row or value.
QCoro::Task<double> _fetchPartyBalance(backend::Transaction &tx, QString partyId);

// Adds delta to the party's balance unless the stored balance has moved from
// `before` since it was read (a database that keeps balances itself).
QCoro::Task<void> _applyPartyDeltaIfDbDidNot(backend::Transaction &tx, QString partyId, double before, double delta);

} // namespace sorvik::sales
