#pragma once

#include "core/expenses/expense.h"
#include "core/session.h"

#include <QCoro/QCoroTask>

// Expenses written the one way documents and payments are: the row and its
// fund entry in one transaction, run again whole when the shared server
// picks it as a conflict's loser; this machine's funds copy follows only
// after the commit. Each throws backend::BackendError with nothing written.
namespace sorvik::expenses {

// The message of a delete that finds no row.
QString deleteRefusedMessage();

// Inserts a new expense (no id) or updates the stored one (its id), and
// replaces its fund entry with one money-out entry of the amount, on bank
// for the mode "Bank" (any case) and on cash otherwise. The mode goes to
// `payment_mode`; a database that names that column as missing gets it in
// `payment_method`, and one that names both gets no mode. Any other
// failure ends the save. An amount not above 0 or above kMaxExpenseAmount,
// or a write that returns no row, fails. Returns the expense as stored.
QCoro::Task<Expense> saveExpense(Session session, Expense expense);

// Deletes the expense and its fund entry. An expense already gone fails
// with deleteRefusedMessage() and changes nothing.
QCoro::Task<Expense> deleteExpense(Session session, QString expenseId);

// What the funds screen's delete of an expense's entry does: the expense
// (when it is still there) and the company's entries of it go together,
// with the funds screen's right ("cash_in_hand" delete).
QCoro::Task<void> deleteExpenseWithEntry(Session session, QString companyId, QString expenseId);

} // namespace sorvik::expenses
