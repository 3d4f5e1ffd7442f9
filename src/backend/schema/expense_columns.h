#pragma once

#include <QString>

// The column names of `expenses`, written once beside its declaration
// (payment_tables.cpp).
namespace sorvik::backend::columns {

struct Expenses
{
    static inline const QString table = QStringLiteral("expenses");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString userId = QStringLiteral("user_id");
    static inline const QString category = QStringLiteral("category");
    static inline const QString amount = QStringLiteral("amount");
    static inline const QString expenseDate = QStringLiteral("expense_date");
    static inline const QString note = QStringLiteral("note");
    static inline const QString paymentMode = QStringLiteral("payment_mode");
    static inline const QString createdAt = QStringLiteral("created_at");
    // The mode's fallback the expense save tries only when a database
    // refuses payment_mode; no table declares it (payment_tables.cpp).
    static inline const QString paymentMethod = QStringLiteral("payment_method");
};

} // namespace sorvik::backend::columns
