#pragma once

#include "core/funds/fund_entry.h"
#include "core/funds/funds_snapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace sorvik::backend {
class Transaction;
}

namespace sorvik {

// A company's cash and bank funds, kept in `company_fund_openings` and
// `company_fund_entries` and mirrored on this machine (FundsMirror).
//
// No operation fails to its caller: a backend failure is logged and the
// mirror is written all the same, so the caller shows the new figures at once.
// Each write touches only the rows it is about; nothing ever deletes and
// re-inserts a company's whole set of entries, so entries written meanwhile by
// another screen or machine survive. Run calls for one company one after
// another: the mirror is updated by read-modify-write.
//
// The writers used by payment and expense saves take the caller's open
// transaction, if any, so that the entry commits or rolls back with the save
// (queries outside an open transaction would wait for it to end). Without one,
// each operation runs in a transaction of its own.
class FundsService
{
public:
    // The backend's funds, copied into the mirror. When the backend holds
    // nothing for the company but the mirror does, the mirror is sent up and
    // returned; when the backend cannot be read, the mirror is returned.
    static QCoro::Task<FundsSnapshot> load(QString companyId);

    // Note the order: bank before cash.
    static QCoro::Task<void> saveOpenings(QString companyId, double openingBank, double openingCash);

    // One manual entry: inserted alone and put first in the mirror. Returns
    // the entry with the backend's `id` when the insert succeeded.
    static QCoro::Task<FundEntry> addEntry(QString companyId, FundEntry entry);

    // Deletes that one entry: by its `id` when it has one, else the rows
    // holding exactly its values.
    static QCoro::Task<void> removeEntry(QString companyId, FundEntry entry);

    // Deletes the entries of one payment ("party_payment") or expense ("expense").
    static QCoro::Task<void> removeSourceEntry(QString companyId, QString sourceId, QString sourceType,
                                               backend::Transaction *transaction = nullptr);

    // Replaces the payment's entry; a payment that is not completed keeps none.
    static QCoro::Task<void> upsertPartyPaymentEntry(QString companyId, QString note,
                                                     std::optional<QString> partyName, QDateTime paymentDate,
                                                     QString paymentId, QString paymentMode, double amount,
                                                     QString paymentStatus, QString paymentType,
                                                     backend::Transaction *transaction = nullptr);

    // Replaces the expense's entry.
    static QCoro::Task<void> upsertExpenseEntry(QString category, QString companyId, QDateTime expenseDate,
                                                QString expenseId, QString note, QString paymentMode,
                                                double amount, backend::Transaction *transaction = nullptr);

private:
    static QCoro::Task<void> _replaceSourceEntry(QString companyId, QString sourceId, QString sourceType,
                                                 std::optional<FundEntry> entry,
                                                 backend::Transaction *transaction);
    static QCoro::Task<QList<FundEntry>> _sendUp(QString companyId, FundsSnapshot local);
};

} // namespace sorvik
