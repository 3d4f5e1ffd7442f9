/*
 * Holds the names of the four fund tables and their columns as shared strings, so that
 * fundTables(), which declares them, and kept_totals.cpp, which adds up the fund entries, spell
 * them alike. Opening balances take one row per company, while money moves take a row each.
 */
#pragma once

#include <QString>

// The column names of the fund tables, written once beside their
// declaration (fund_tables.cpp).
namespace sorvik::backend::columns {

// One row per company, keyed by `company_id`.
struct CompanyFundOpenings
{
    static inline const QString table = QStringLiteral("company_fund_openings");
    static inline const QString id = QStringLiteral("id");
    // The primary key in place of `id`: the funds service's upsert names no conflict column, so a
    // company's second save has to collide here to update its row.
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString openingCash = QStringLiteral("opening_cash");
    static inline const QString openingBank = QStringLiteral("opening_bank");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// One money move on cash or bank; `created_at` is the entry's own date.
struct CompanyFundEntries
{
    static inline const QString table = QStringLiteral("company_fund_entries");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    // With `source_id` it ties an entry to the payment or expense behind it; a manual entry has
    // none.
    static inline const QString sourceType = QStringLiteral("source_type");
    static inline const QString sourceId = QStringLiteral("source_id");
    // "in" or "out". The kept totals group by it, so the two directions add up apart.
    static inline const QString type = QStringLiteral("type");
    static inline const QString account = QStringLiteral("account");
    static inline const QString amount = QStringLiteral("amount");
    static inline const QString source = QStringLiteral("source");
    static inline const QString note = QStringLiteral("note");
    static inline const QString paymentMode = QStringLiteral("payment_mode");
    static inline const QString paymentStatus = QStringLiteral("payment_status");
    static inline const QString category = QStringLiteral("category");
    // The monthly totals cut the month from this, so an entry made late still counts in the month
    // it is dated.
    static inline const QString createdAt = QStringLiteral("created_at");
};

// Older ledgers that only the workspace reset still empties.
struct Payments
{
    static inline const QString table = QStringLiteral("payments");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString amount = QStringLiteral("amount");
    static inline const QString note = QStringLiteral("note");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// Declared with the same columns and the same company and date index as `payments`.
struct FundsLedger
{
    static inline const QString table = QStringLiteral("funds_ledger");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString amount = QStringLiteral("amount");
    static inline const QString note = QStringLiteral("note");
    static inline const QString createdAt = QStringLiteral("created_at");
};

} // namespace sorvik::backend::columns
