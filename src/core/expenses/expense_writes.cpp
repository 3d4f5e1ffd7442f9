/*
 * Saves and deletes expenses together with their fund entries. The public functions check rights,
 * company and, for a save, the values before a transaction is opened. Each attempt then runs whole
 * inside its own transaction and hands back the row and a pending change to the local funds copy.
 * That change is applied once, after the retry helper returns, so an attempt that was rolled back
 * leaves no trace in the copy.
 */
#include "core/expenses/expense_writes.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/expense_columns.h"
#include "backend/text_length_check.h"
#include "core/column_fallback.h"
#include "core/company_scope.h"
#include "core/date_bounds.h"
#include "core/funds/funds_service.h"
#include "core/permission_check.h"
#include "core/permission_names.h"

#include <functional>

namespace sorvik::expenses {

namespace {

using WrittenColumns = backend::columns::Expenses;

// The mode columns in the order a save tries them; "" writes no mode.
const QStringList &modeColumns()
{
    static const QStringList columns { WrittenColumns::paymentMode, WrittenColumns::paymentMethod,
        QString() };
    return columns;
}

// Only a refusal that names the tried column as missing moves on to the next
// form; a network failure must not store the expense without its mode.
bool namesMissingColumn(const backend::BackendError &error, const QString &column)
{
    // The empty column never matches, so a failure of the last form, which writes no mode, is
    // always rethrown.
    return !column.isEmpty() && error.code() == QLatin1String("PGRST204")
        && refusedColumn(error.message()) == column;
}

// Carries the pending funds change out of an attempt, so that the caller can apply it after the
// commit.
struct WrittenExpense
{
    Expense expense;
    FundsMirrorChange mirror;
};

// Inserts when the expense has no id, otherwise updates. The update also matches the company, so
// an id belonging to another company changes no row. Asking for the written rows back lets the
// caller count them.
QCoro::Task<backend::Records> writeRow(backend::Transaction &tx, const Expense &expense, backend::Record row)
{
    backend::Query query = tx.from(kExpensesTable);
    if (expense.id.isEmpty())
        query.insert(row).select();
    else
        query.update(row)
            .eq(WrittenColumns::id, expense.id)
            .eq(WrittenColumns::companyId, expense.companyId)
            .select();
    auto writing = query.execute();
    co_return co_await writing;
}

// The transaction rolls back in its destructor when a step throws.
QCoro::Task<WrittenExpense> saveOnce(Expense expense)
{
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    backend::Records rows;
    for (const QString &column : modeColumns()) {
        // The row is built afresh for each form, so a mode column the database refused is not sent
        // again with the next one.
        backend::Record row = expense.toRecord();
        if (!column.isEmpty())
            row.insert(column, expense.paymentMode);
        try {
            auto writing = writeRow(*tx, expense, row);
            rows = co_await writing;
            break;
        } catch (const backend::BackendError &error) {
            if (!namesMissingColumn(error, column))
                throw;
        }
    }
    // An update that matches nothing comes back as an empty result, so the count is what reveals a
    // vanished expense. Throwing here comes before the commit, and the transaction is rolled back.
    if (rows.size() != 1)
        throw backend::BackendError(expense.id.isEmpty()
                ? QStringLiteral("The expense was not saved.")
                : QStringLiteral("Could not update expense. It may have been deleted."));
    // The fund entry is made from the row the database returned, because a new expense has its id
    // only there.
    Expense stored = Expense::fromRecord(rows.first());

    FundsMirrorChange mirror;
    // An expense without a company gets no fund entry, and the mirror change stays as constructed.
    if (!stored.companyId.isEmpty()) {
        // Passing the open transaction makes the entry commit or roll back together with the
        // expense row.
        auto fundTask = FundsService::upsertExpenseEntry(stored.category, stored.companyId, stored.date(),
            stored.id, stored.note, stored.paymentMode, stored.amount, tx.get());
        mirror = co_await fundTask;
    }
    co_await tx->commit();
    co_return WrittenExpense { stored, mirror };
}

// The company's expense alone goes. With `entriesWhenGone`, an expense
// already gone still loses its entries.
QCoro::Task<WrittenExpense> deleteOnce(QString expenseId, QString companyId, bool entriesWhenGone)
{
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    backend::Query removal = tx->from(kExpensesTable);
    removal.remove().eq(WrittenColumns::id, expenseId).eq(WrittenColumns::companyId, companyId).select();
    auto removalTask = removal.execute();
    const backend::Records rows = co_await removalTask;
    // With the flag set, an empty result is no failure: the entry may have outlived its expense
    // and must still be removable.
    if (rows.isEmpty() && !entriesWhenGone)
        throw backend::BackendError(deleteRefusedMessage());
    // The id and company from the arguments are enough to find the entries when no row came back;
    // a deleted row replaces them with its stored values.
    Expense stored;
    stored.id = expenseId;
    stored.companyId = companyId;
    if (!rows.isEmpty())
        stored = Expense::fromRecord(rows.first());

    FundsMirrorChange mirror;
    if (!stored.companyId.isEmpty()) {
        auto fundTask
            = FundsService::removeSourceEntry(stored.companyId, stored.id, kExpenseSource, tx.get());
        mirror = co_await fundTask;
    }
    co_await tx->commit();
    co_return WrittenExpense { stored, mirror };
}

} // namespace

QString deleteRefusedMessage()
{
    return QStringLiteral("Could not delete expense. It may be protected or already deleted.");
}

QCoro::Task<Expense> saveExpense(Session session, Expense expense)
{
    // The same word picks the right to check and completes the refusal message, so "edit" becomes
    // "edit expenses".
    const QString action = expense.id.isEmpty() ? QStringLiteral("create") : QStringLiteral("edit");
    requireAccess(
        session, permission::area::expenses, action, noPermissionTo(action + QStringLiteral(" expenses")));
    backend::refuseLongTexts(kExpensesTable,
        { { WrittenColumns::category, expense.category }, { WrittenColumns::note, expense.note },
            { WrittenColumns::paymentMode, expense.paymentMode },
            { WrittenColumns::expenseDate, expense.expenseDate } });
    // Checked here as well as in the editor's field, so callers that bypass the field meet the
    // same bounds: zero is refused and exactly kMaxExpenseAmount is accepted.
    if (expense.amount <= Money() || expense.amount > kMaxExpenseAmount)
        throw backend::BackendError(QStringLiteral("Please enter a valid amount"), QStringLiteral("22003"));
    refuseStoredDate(QStringLiteral("Expense date"), expense.expenseDate);
    requireSessionCompany(session, expense.companyId);
    // The expense is captured by copy and passed by value, so every attempt starts from the same
    // input and the coroutine holds no reference to it.
    const std::function<QCoro::Task<WrittenExpense>()> attempt = [expense] { return saveOnce(expense); };
    const WrittenExpense written = co_await backend::retryOnConflict(attempt);
    written.mirror.apply();
    co_return written.expense;
}

QCoro::Task<Expense> deleteExpense(Session session, QString expenseId)
{
    requireAccess(session, permission::area::expenses, permission::action::remove,
        noPermissionTo(QStringLiteral("delete expenses")));
    // The company comes from the session, not the caller, and deleteOnce filters on it, so the id
    // alone cannot reach another company's expense.
    const QString company = sessionCompany(session);
    const std::function<QCoro::Task<WrittenExpense>()> attempt
        = [expenseId, company] { return deleteOnce(expenseId, company, false); };
    const WrittenExpense deleted = co_await backend::retryOnConflict(attempt);
    deleted.mirror.apply();
    co_return deleted.expense;
}

QCoro::Task<void> deleteExpenseWithEntry(Session session, QString companyId, QString expenseId)
{
    requireAccess(session, permission::area::cashInHand, permission::action::remove,
        noPermissionTo(QStringLiteral("delete fund entries")));
    requireSessionCompany(session, companyId);
    const std::function<QCoro::Task<WrittenExpense>()> attempt
        = [expenseId, companyId] { return deleteOnce(expenseId, companyId, true); };
    // Passing true above lets this succeed even when the expense row is already gone, unlike
    // deleteExpense.
    const WrittenExpense deleted = co_await backend::retryOnConflict(attempt);
    deleted.mirror.apply();
}

} // namespace sorvik::expenses
