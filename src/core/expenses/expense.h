#pragma once

#include "backend/schema/expense_columns.h"
#include "core/money.h"
#include "core/number_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// A row of `expenses` and the rules every reader of an expense shares.
namespace sorvik::expenses {

inline const QString kExpensesTable = backend::columns::Expenses::table;
inline const QString kCash = QStringLiteral("Cash");
inline const QString kBank = QStringLiteral("Bank");
// An expense's fund entries carry this source type.
inline const QString kExpenseSource = QStringLiteral("expense");

// The largest expense the editor takes: ₹100 crore.
inline constexpr Money kMaxExpenseAmount = Money::fromPaise(100'000'000'000LL);

// The eight categories, in the order the editor offers them.
const QStringList &expenseCategories();

struct Expense
{
    QString id; // made by the backend; "" for a new expense
    QString companyId;
    std::optional<QString> userId;
    QString category; // "Other" when none is stored
    Money amount;
    QString expenseDate; // local date and time as stored, no zone
    QString note;
    QString paymentMode; // the first mode column that holds a value, else "Cash"

    // Throws records::RecordValueError for an amount that is no number.
    static Expense fromRecord(const QJsonObject &row);
    // The columns a save writes, without any mode column (the save adds the
    // one the database has) and without `id`.
    QJsonObject toRecord() const;

    QDateTime date() const;
};

// `payment_mode`, else `payment_method`, else "Cash".
QString expenseModeOf(const QJsonObject &row);

// How expense dates are stored: local time without a zone, milliseconds.
QString expenseDateText(const QDateTime &when);

// The editor's amount field: above 0 up to ₹100 crore, two decimals.
const NumberField &expenseAmountField();

// Reads a typed amount: "" gives "Please enter an amount", anything the
// field refuses gives the reader's message.
MoneyReading readExpenseAmount(const QString &text);

} // namespace sorvik::expenses
