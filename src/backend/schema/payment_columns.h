#pragma once

#include <QString>

// The column names of `party_payments`, written once beside its declaration
// (payment_tables.cpp). The mode and the status are each written to three
// columns; readers take the first that holds a value.
namespace sorvik::backend::columns {

struct PartyPayments
{
    static inline const QString table = QStringLiteral("party_payments");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString partyId = QStringLiteral("party_id");
    static inline const QString amount = QStringLiteral("amount");
    static inline const QString paymentType = QStringLiteral("payment_type");
    static inline const QString balanceEffect = QStringLiteral("balance_effect");
    static inline const QString paymentDate = QStringLiteral("payment_date");
    static inline const QString note = QStringLiteral("note");
    static inline const QString paymentMode = QStringLiteral("payment_mode");
    static inline const QString paymentMethod = QStringLiteral("payment_method");
    static inline const QString mode = QStringLiteral("mode");
    static inline const QString paymentStatus = QStringLiteral("payment_status");
    static inline const QString transferStatus = QStringLiteral("transfer_status");
    static inline const QString status = QStringLiteral("status");
    static inline const QString receiptNumber = QStringLiteral("receipt_number");
    static inline const QString receiptNo = QStringLiteral("receipt_no");
    static inline const QString createdAt = QStringLiteral("created_at");
    // The last run of digits of the receipt number, kept by the database (step 9).
    static inline const QString receiptDigits = QStringLiteral("receipt_digits");
    // Set on a receipt number that repeated one before numbers were unique (step 9).
    static inline const QString duplicateNumber = QStringLiteral("duplicate_number");
    // The party's balance right after the payment, kept at its save (step 15).
    static inline const QString balanceAfter = QStringLiteral("balance_after");
};

// `party_payment_kind_totals`: the count and sum of the company's payments
// per status and mode columns, kept in step by the backend (totals_tables.cpp).
struct PartyPaymentKindTotals
{
    static inline const QString table = QStringLiteral("party_payment_kind_totals");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString paymentStatus = QStringLiteral("payment_status");
    static inline const QString transferStatus = QStringLiteral("transfer_status");
    static inline const QString status = QStringLiteral("status");
    static inline const QString paymentMode = QStringLiteral("payment_mode");
    static inline const QString paymentMethod = QStringLiteral("payment_method");
    static inline const QString mode = QStringLiteral("mode");
    static inline const QString rowCount = QStringLiteral("row_count");
    static inline const QString amountPaise = QStringLiteral("amount_paise");
};

} // namespace sorvik::backend::columns
