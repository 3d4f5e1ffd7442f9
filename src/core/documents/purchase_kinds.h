#pragma once

#include "core/documents/document_kind.h"

// The purchase documents: the bill, and the debit note beside it (goods sent
// back to the supplier).
namespace sorvik::documents {

// A purchase bill: its lines receive goods (each a new batch the bill owns),
// its total lowers the supplier's balance (what the business owes shows
// below zero; guarded against a database that posts it itself), no QR. Bill
// numbers are unique within the company.
const DocumentKind &purchaseBillKind();

// A debit note: its lines leave the batches they name (exactly, never
// clamped), its total raises the supplier's balance, no QR. Note numbers
// are unique within the company.
const DocumentKind &debitNoteKind();

} // namespace sorvik::documents
