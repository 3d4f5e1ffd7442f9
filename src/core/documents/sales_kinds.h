#pragma once

#include "core/documents/document_kind.h"

// The two sales documents. A purchase bill and a debit note will be two more
// kinds beside them: the purchase tables, stock entering (bill) or leaving
// (note), the supplier's balance lowered (bill) or raised (note), no QR.
namespace sorvik::documents {

// A sales invoice: its units leave stock, its total raises what the customer
// owes (guarded against a database that posts it itself), it may ask for
// payment by QR.
const DocumentKind &invoiceKind();

// A credit note: its units come back into stock, its total lowers what the
// customer owes, no QR.
const DocumentKind &creditNoteKind();

} // namespace sorvik::documents
