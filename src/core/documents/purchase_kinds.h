#pragma once

#include "core/documents/document_kind.h"

// The purchase documents. A debit note will be a second kind beside the bill:
// the same tables' sister pair, stock leaving, the supplier's balance raised.
namespace sorvik::documents {

// A purchase bill: its lines receive goods (each a new batch the bill owns),
// its total lowers the supplier's balance (what the business owes shows
// below zero; guarded against a database that posts it itself), no QR. Bill
// numbers are unique within the company.
const DocumentKind &purchaseBillKind();

} // namespace sorvik::documents
