/*
 * Writes rows straight into the tables the reports read, then runs a report and turns its result
 * into display texts. The row helpers share one pattern: build a record, leave out certain
 * optional columns when they are empty, insert it and, for most, hand back the new id for later
 * calls. So parties and items are written first, then bills or notes, then the lines that point at
 * them. Some line helpers also refresh the document's kept cost of goods in a transaction of its
 * own. A bill, payment or expense written here brings no fund entry or party balance change with
 * it, so a test that needs those must write them too.
 */
#pragma once

#include "backend/backend_client.h"
#include "core/documents/goods_cost.h"
#include "core/documents/sales_kinds.h"
#include "core/period_presets.h"
#include "features/reports/report_definition.h"
#include "features/reports/report_reads.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/test_support.h"

#include <QDate>

#include <optional>

namespace sorvik::test {

// The company fixture with the bills, lines and parties reports read.
struct ReportsFixture : CompanyFixture
{
    // Preferences in the test folder: the balance sheet reads the funds,
    // which keep their copy there.
    ReportsFixture()
        : CompanyFixture(CompanySetup { .prefs = TestBackend::Prefs::InFolder })
    {
        requireIsolatedHome();
    }

    // Callers pass whole days and the helpers widen them to bounds, so a single day is period(d,
    // d). A period over all time has empty bounds instead and is not made here.
    reports::ReportPeriod period(QDate from, QDate to) const
    {
        return { companyId(), rangeStartIso(from), rangeEndIso(to) };
    }

    // The balance is signed and stored as given: above zero the party owes the company, below zero
    // the company owes the party. Bills written later do not change it.
    QString party(const QString &name, const QString &type = QStringLiteral("Customer"),
        const QString &phone = {}, double balance = 0) const
    {
        return insert(QStringLiteral("parties"),
            { { "company_id", companyId() }, { "party_name", name }, { "party_type", type },
                { "phone_number", phone }, { "balance", balance } });
    }

    // A bill of `table`; no party when `partyId` is empty.
    QString bill(const QString &table, const QString &number, const QString &date, double total,
        double tax = 0, double discount = 0, const QString &partyId = {}) const
    {
        // Total, tax and discount are stored as passed, with nothing added up: a call with 118 and
        // 18 gives total_amount 118 and tax_amount 18. The test must choose figures that fit
        // together.
        backend::Record row { { "company_id", companyId() }, { "bill_number", number }, { "bill_date", date },
            { "total_amount", total }, { "tax_amount", tax }, { "discount_amount", discount } };
        // Left out rather than written as an empty string, so a bill settled on the spot has no
        // party reference at all.
        if (!partyId.isEmpty())
            row.insert(QStringLiteral("party_id"), partyId);
        return insert(table, row);
    }

    QString sale(const QString &number, const QString &date, double total, double tax = 0,
        double discount = 0, const QString &partyId = {}) const
    {
        return bill(QStringLiteral("sale_bills"), number, date, total, tax, discount, partyId);
    }

    QString purchase(const QString &number, const QString &date, double total, double tax = 0,
        double discount = 0, const QString &partyId = {}) const
    {
        return bill(QStringLiteral("purchase_bills"), number, date, total, tax, discount, partyId);
    }

    // Writes neither stock nor cost; stockedItem() is for reports that need them. The HSN code is
    // written even when it is empty.
    QString item(const QString &name, const QString &hsn = {}) const
    {
        return insert(QStringLiteral("items"),
            { { "company_id", companyId() }, { "name", name }, { "hsn_code", hsn } });
    }

    // An item with its stock and unit cost; none of them when not given.
    QString stockedItem(const QString &name, const QString &category, double stock,
        std::optional<double> price, const QString &sku = {}, const QString &size = {}) const
    {
        backend::Record row { { "company_id", companyId() }, { "name", name }, { "current_stock", stock } };
        if (!category.isEmpty())
            row.insert(QStringLiteral("category"), category);
        // An optional rather than a zero default, so a test can tell an item with no known cost
        // from one that costs 0: a given 0 is written, an absent price is not.
        if (price)
            row.insert(QStringLiteral("purchase_price"), *price);
        if (!sku.isEmpty())
            row.insert(QStringLiteral("sku"), sku);
        if (!size.isEmpty())
            row.insert(QStringLiteral("size"), size);
        return insert(QStringLiteral("items"), row);
    }

    QString batch(const QString &itemId, const QString &number, double stock, double price = 0,
        const QString &expiry = {}) const
    {
        // Unlike stockedItem(), the price is written even when the caller gives none, as 0. The
        // item's own current_stock is left alone.
        backend::Record row { { "company_id", companyId() }, { "item_id", itemId }, { "batch_stock", stock },
            { "purchase_price", price } };
        if (!number.isEmpty())
            row.insert(QStringLiteral("batch_no"), number);
        if (!expiry.isEmpty())
            row.insert(QStringLiteral("expiry_date"), expiry);
        return insert(QStringLiteral("batches"), row);
    }

    // A sale line of a batch, with free units beside the sold ones.
    void batchLine(const QString &billId, const QString &itemId, const QString &batchId, double quantity,
        double free, double total) const
    {
        insert(QStringLiteral("sale_bill_items"),
            { { "sale_bill_id", billId }, { "item_id", itemId }, { "batch_id", batchId },
                { "quantity", quantity }, { "free_quantity", free }, { "total_price", total } });
        // Must follow the insert, because the cost is taken from the lines already in the table.
        // It runs again after each line, so a bill of several lines ends with the cost of them
        // together.
        keepCost(documents::invoiceKind(), billId);
    }

    // The document's cost of goods from its lines written here, kept on it
    // as the one save keeps it.
    static void keepCost(const documents::DocumentKind &kind, const QString &id)
    {
        // Waiting here keeps the kind alive for as long as the coroutine holds a pointer to it.
        await(keptCost(&kind, QStringList { id }));
    }

private:
    // The id list is taken by value so that the coroutine owns its copy across each suspension; a
    // reference could outlive the caller's temporary list.
    static QCoro::Task<void> keptCost(const documents::DocumentKind *kind, QStringList ids)
    {
        std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
        auto keepTask = documents::keepDocumentCosts(*tx, *kind, ids); // outside co_await: g++ 12
        co_await keepTask;
        // The costs count for later report reads only once this is done; an exception from the
        // step before skips it.
        co_await tx->commit();
    }

public:
    // The amount is given as a positive figure although it is money out. No fund entry is written,
    // so add one with fundEntry() when the report under test reads the funds.
    QString expense(const QString &date, const QString &category, double amount, const QString &note = {},
        const QString &mode = QStringLiteral("Cash")) const
    {
        backend::Record row { { "company_id", companyId() }, { "expense_date", date }, { "amount", amount },
            { "payment_mode", mode } };
        if (!category.isEmpty())
            row.insert(QStringLiteral("category"), category);
        if (!note.isEmpty())
            row.insert(QStringLiteral("note"), note);
        return insert(QStringLiteral("expenses"), row);
    }

    // The amount is positive in both directions; `type` tells them apart, as "Payment In" or
    // "Payment Out". Pass "Pending" as the status for a payment that has not cleared.
    QString payment(const QString &partyId, const QString &date, const QString &type, double amount,
        const QString &note = {}, const QString &mode = QStringLiteral("Cash"),
        const QString &status = QStringLiteral("Completed")) const
    {
        backend::Record row { { "company_id", companyId() }, { "party_id", partyId },
            { "payment_date", date }, { "payment_type", type }, { "amount", amount },
            { "payment_mode", mode }, { "payment_status", status } };
        if (!note.isEmpty())
            row.insert(QStringLiteral("note"), note);
        return insert(QStringLiteral("party_payments"), row);
    }

    // A fund entry as the payment and expense saves write them; a manual
    // one has no source.
    QString fundEntry(const QString &date, const QString &account, const QString &type, double amount,
        const QString &sourceType = {}, const QString &source = {}, const QString &note = {}) const
    {
        // The date goes into created_at, which dates the entry. The amount stays positive, with
        // `type` "in" or "out" giving the direction and `account` being "cash" or "bank".
        backend::Record row { { "company_id", companyId() }, { "created_at", date }, { "account", account },
            { "type", type }, { "amount", amount } };
        if (!sourceType.isEmpty())
            row.insert(QStringLiteral("source_type"), sourceType);
        if (!source.isEmpty())
            row.insert(QStringLiteral("source"), source);
        if (!note.isEmpty())
            row.insert(QStringLiteral("note"), note);
        return insert(QStringLiteral("company_fund_entries"), row);
    }

    // A credit note (`sales_returns`) or debit note (`purchase_returns`).
    QString note(const QString &table, const QString &number, const QString &date, double total,
        double tax = 0, double discount = 0, const QString &partyId = {}) const
    {
        // Notes name their number and date columns differently from bills, so they cannot go
        // through bill(). The total is positive here; the reports turn it negative where a note
        // reduces its side.
        backend::Record row { { "company_id", companyId() }, { "return_number", number },
            { "return_date", date }, { "total_amount", total }, { "tax_amount", tax },
            { "discount_amount", discount } };
        if (!partyId.isEmpty())
            row.insert(QStringLiteral("party_id"), partyId);
        return insert(table, row);
    }

    QString creditNote(const QString &number, const QString &date, double total, double tax = 0,
        double discount = 0, const QString &partyId = {}) const
    {
        return note(QStringLiteral("sales_returns"), number, date, total, tax, discount, partyId);
    }

    QString debitNote(const QString &number, const QString &date, double total, double tax = 0,
        double discount = 0, const QString &partyId = {}) const
    {
        return note(QStringLiteral("purchase_returns"), number, date, total, tax, discount, partyId);
    }

    // A credit note line taking `quantity` back into a batch (none when empty).
    void creditLine(const QString &noteId, const QString &itemId, const QString &batchId, double quantity,
        double total, double rate = 0, double tax = 0) const
    {
        backend::Record row { { "return_id", noteId }, { "item_id", itemId }, { "quantity", quantity },
            { "total_amount", total }, { "tax_rate", rate }, { "tax_amount", tax } };
        if (!batchId.isEmpty())
            row.insert(QStringLiteral("batch_id"), batchId);
        insert(QStringLiteral("sales_return_items"), row);
        // Same order as in batchLine(): the line first, then the note's cost worked out from it.
        keepCost(documents::creditNoteKind(), noteId);
    }

    // Writes no batch and leaves the bill's kept cost as it was. A test that needs the cost calls
    // keepCost() after the last line.
    void saleLine(
        const QString &billId, const QString &itemId, double quantity, double total, double rate = 0) const
    {
        insert(QStringLiteral("sale_bill_items"),
            { { "sale_bill_id", billId }, { "item_id", itemId }, { "quantity", quantity },
                { "total_price", total }, { "tax_rate", rate } });
    }
};

// A report's rows as they show, and its total.
struct ShownReport
{
    // One text for each column, in the order of the report's columns.
    QList<QStringList> rows;
    QString total;
};

// Cells go through their column's format and the total through the report's own, so tests compare
// signs, currency marks and decimals as well as amounts.
inline ShownReport shownReport(const reports::ReportDefinition &report, const reports::ReportPeriod &period)
{
    const reports::ReportResult result = await(reports::runReport(report, period));
    ShownReport shown;
    for (const reports::ReportRow &row : result.rows)
        shown.rows.append(reports::rowTexts(row, report.columns));
    shown.total = reports::valueText(result.total, report.totalFormat);
    return shown;
}

} // namespace sorvik::test
