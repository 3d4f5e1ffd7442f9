#pragma once

#include "backend/backend_client.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Document numbers unique within a company and a kind, for any kind.
//
// A new kind (a purchase bill, a debit note, a payment receipt) uses it so:
//  1. a schema step adds its table's `duplicate_number` column and an
//     UniqueFromNow change on ({company_id}, its number column);
//  2. its editor shows proposeNumber(series, company) and hands the shown
//     proposal to the save (ProposedNumber), beside what the field holds;
//  3. its save calls claimNumber() inside its transaction, after every
//     other lock the save takes, and stores the number it gives. The one
//     document save (document_save.h) does step 3 for every DocumentKind
//     that names its number column.
//
// The last number given in each series (company, kind, prefix) is kept in
// `document_number_counters`: the proposal reads that row, and a claim of a
// proposal locks it for the rest of its transaction, so two counters never
// race for one number and a proposal left as it was never fails.
namespace sorvik::documents {

// Where a kind keeps its numbers and how it forms them: "<prefix>-<n>".
struct NumberSeries
{
    QString table; // "sale_bills"
    QString numberColumn; // "bill_number"
    QString prefix; // "INV"
    qint64 startNo = 1; // the lowest n proposed
    // Numbers are unique within the company and this column's value (a
    // supplier's own bill numbers); proposals then count only numbers with
    // the prefix, never another form.
    QString scopeColumn = {};
    bool counted = true; // kept in document_number_counters
    QString numberName = QStringLiteral("bill"); // as a refusal names it: "receipt"
};

// What an editor proposed, so the save knows a number left as it was.
struct ProposedNumber
{
    QString number; // "INV-42"
    QString prefix; // "INV"
};

// The number a save asks for.
struct NumberRequest
{
    QString companyId;
    QString number; // as the field holds it, trimmed by the caller
    std::optional<ProposedNumber> proposed; // the editor's proposal, if any
    std::optional<QString> documentId; // an edit: its own row holds its number
    std::optional<QString> storedNumber; // an edit: the number stored before
    QString scopeValue; // the series' scopeColumn value (the supplier)
};

// The refusal of a typed number another document holds ("bill", "receipt").
QString numberTakenMessage(const QString &numberName = QStringLiteral("bill"));

// True when the request's number is the proposal as it was made: it moves on
// to the next free number instead of being refused.
bool movesOn(const NumberRequest &request);

// A write refused by a unique number (another save took it first).
bool isNumberTaken(const backend::BackendError &error);

// One more than the last number the series gave (counted once from the
// company's newest documents of the kind when the series has no counter
// yet: the highest with the prefix, or when none has it, after the newest
// one), moved past numbers held. Throws BackendError when the reads fail.
QCoro::Task<QString> proposeNumber(NumberSeries series, QString companyId);

// Inside the save's transaction: the number the document is stored under.
// An edit that keeps its stored number keeps it (old repeats stay as they
// are); a proposal left as it was takes the next free number from it on
// (under its series' counter row, locked); any other number held by another
// document is refused with numberTakenMessage(). An empty number is stored
// as it is. Reads of other documents lock none of them. Every number stored
// in a counted series, typed or proposed, numbering on or off, raises the
// series' counter to its place ("SV-0206", "SV-206A": 206), so the next
// proposal is one past it.
QCoro::Task<QString> claimNumber(backend::Transaction &tx, NumberSeries series, NumberRequest request);

} // namespace sorvik::documents
