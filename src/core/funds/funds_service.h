#pragma once

#include "core/funds/fund_entry.h"
#include "core/funds/funds_snapshot.h"
#include "core/session.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace sorvik::backend {
class Transaction;
}

namespace sorvik {

// What a fund write made inside the caller's transaction changes in this
// machine's funds copy. Apply it once that transaction has committed; dropped
// (the transaction rolled back), the copy stays as it was. Applying it twice
// changes nothing more.
class FundsMirrorChange
{
public:
    FundsMirrorChange() = default;
    FundsMirrorChange(
        QString companyId, QString sourceId, QString sourceType, std::optional<FundEntry> entry);
    void apply() const;
    bool isEmpty() const { return m_companyId.isEmpty(); }

private:
    QString m_companyId;
    QString m_sourceId;
    QString m_sourceType;
    std::optional<FundEntry> m_entry;
};

// A company's cash and bank funds, kept in `company_fund_openings` and
// `company_fund_entries` and copied on this machine (FundsMirror).
//
// Balances are sums the backend computes; nothing reads every entry to add
// them up, and a load never writes the copy: only an entry added or removed
// (or new openings) changes it, by what changed.
//
// The writers used by payment and expense saves take the caller's open
// transaction, if any: then a backend failure ends the caller's save (it is
// thrown, nothing is carried on), and the returned change is applied to the
// copy by the caller after its commit, from the rows it committed. Without
// one, each operation runs in a transaction of its own, applies the change
// itself, and a backend failure is logged: the copy is written all the same,
// so the new figures show at once and can be sent up later. Manual entries
// are the user's own action on the funds screen: their failure is thrown, so
// the screen says so instead of showing a figure the backend never took.
// Each write touches only the rows it is about; nothing ever deletes and
// re-inserts a company's whole set of entries.
class FundsService
{
public:
    // The backend's funds. When the backend holds nothing for the company
    // but the copy does, the copy is sent up and returned; when the backend
    // cannot be read, the copy is returned.
    static QCoro::Task<FundsSnapshot> load(QString companyId);

    // Rewrites this machine's copy from the backend's openings and entries,
    // so the copy is never older than the last start: a write the copy
    // missed (a kill between a commit and its journal line) heals here. A
    // backend that cannot be read, or holds nothing while the copy holds
    // something (load() sends that up), leaves the copy as it is.
    static QCoro::Task<void> refreshCopy(QString companyId);

    // The cash and bank balances, as sums computed by the backend (the same
    // fall-backs as load()).
    static QCoro::Task<FundsBalances> balances(QString companyId);

    // The two openings from their one row (0 when there is none); the
    // copy's when the backend cannot be read. The entries stay empty.
    static QCoro::Task<FundsSnapshot> openings(QString companyId);

    // A window of the company's entries, newest first (undated last, then by
    // id): `count` entries after `last`, from the newest when none. Throws
    // BackendError.
    static QCoro::Task<QList<FundEntry>> entriesPage(
        QString companyId, std::optional<FundEntry> last, int count);

    // Note the order: bank before cash.
    static QCoro::Task<void> saveOpenings(
        Session session, QString companyId, Money openingBank, Money openingCash);

    // One manual entry: inserted alone and put first in the copy. Returns
    // the entry with the backend's `id`. A backend failure is thrown and
    // leaves the copy as it was.
    static QCoro::Task<FundEntry> addEntry(Session session, QString companyId, FundEntry entry);

    // Deletes that one entry: by its `id` when it has one, else the rows
    // holding exactly its values. A backend failure is thrown and leaves the
    // copy as it was.
    static QCoro::Task<void> removeEntry(Session session, QString companyId, FundEntry entry);

    // Deletes the entries of one payment ("party_payment") or expense ("expense").
    static QCoro::Task<FundsMirrorChange> removeSourceEntry(
        QString companyId, QString sourceId, QString sourceType, backend::Transaction *transaction = nullptr);

    // Replaces the payment's entry; a payment that is not completed keeps none.
    static QCoro::Task<FundsMirrorChange> upsertPartyPaymentEntry(QString companyId, QString note,
        std::optional<QString> partyName, QDateTime paymentDate, QString paymentId, QString paymentMode,
        Money amount, QString paymentStatus, QString paymentType,
        backend::Transaction *transaction = nullptr);

    // Replaces the expense's entry.
    static QCoro::Task<FundsMirrorChange> upsertExpenseEntry(QString category, QString companyId,
        QDateTime expenseDate, QString expenseId, QString note, QString paymentMode, Money amount,
        backend::Transaction *transaction = nullptr);

private:
    static QCoro::Task<FundsMirrorChange> replaceSourceEntry(QString companyId, QString sourceId,
        QString sourceType, std::optional<FundEntry> entry, backend::Transaction *transaction);
    static QCoro::Task<FundsSnapshot> sendUp(QString companyId, FundsSnapshot local);
};

} // namespace sorvik
