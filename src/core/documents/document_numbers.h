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
//  3. its save calls claimNumber() inside its transaction before it writes
//     the header, writes the number claimNumber gives, and runs the whole
//     save again when the header write meets a taken number (isNumberTaken)
//     and the number was a proposal left as it was; otherwise it refuses
//     with numberTakenMessage(). The one document save (document_save.h)
//     does all of step 3 for every DocumentKind that names its number column.
namespace sorvik::documents {

// Where a kind keeps its numbers and how it forms them: "<prefix>-<n>".
struct NumberSeries
{
    QString table;        // "sale_bills"
    QString numberColumn; // "bill_number"
    QString prefix;       // "INV"
    qint64 startNo = 1;   // the lowest n proposed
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
    QString number;                          // as the field holds it, trimmed by the caller
    std::optional<ProposedNumber> proposed;  // the editor's proposal, if any
    std::optional<QString> documentId;       // an edit: its own row holds its number
    std::optional<QString> storedNumber;     // an edit: the number stored before
};

// The refusal of a typed number another document holds.
QString numberTakenMessage();

// True when the request's number is the proposal as it was made: it moves on
// to the next free number instead of being refused.
bool movesOn(const NumberRequest &request);

// A write refused by a unique number (another save took it first).
bool isNumberTaken(const backend::BackendError &error);

// One more than the highest number with the prefix among the company's
// newest documents of the kind (or, when none has the prefix, after the
// newest one; ruling 2's digit rules either way), moved past numbers held.
// Throws BackendError when the reads fail.
QCoro::Task<QString> proposeNumber(NumberSeries series, QString companyId);

// Inside the save's transaction: the number the document is stored under.
// An edit that keeps its stored number keeps it (old repeats stay as they
// are); a proposal left as it was moves on to the next free number; any
// other number held by another document is refused with
// numberTakenMessage(). An empty number is stored as it is.
QCoro::Task<QString> claimNumber(backend::Transaction &tx, NumberSeries series, NumberRequest request);

} // namespace sorvik::documents
