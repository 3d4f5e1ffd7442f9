#pragma once

#include "core/documents/document_kind.h"

#include <QString>

#include <optional>

// What the one save refuses before it writes anything, whoever built the
// draft: a date or a received batch's expiry outside the days a picker
// offers (date_bounds.h), a line against the line rules (quantities and price not below 0,
// something to bill), any typed figure outside its field's range, a discount
// above the subtotal it applies to, and any
// amount the save would store beyond kMaxAmount (₹100 crore), which keeps
// every stored amount exact to the paisa (core/documents/README.md).
namespace sorvik::documents {

std::optional<QString> draftProblem(const DocumentKind &kind, const DocumentDraft &draft);

// Throws BackendError (22001) for a text of the draft longer than the
// column it is written to, by its length alone: the first check of a save,
// before anything reads or copies the text. The header's number and notes
// alone for an editor's draft before it becomes a DocumentDraft.
void refuseLongDraftTexts(const DocumentKind &kind, const DocumentDraft &draft);
void refuseLongHeaderTexts(const DocumentKind &kind, QStringView number, QStringView notes);

} // namespace sorvik::documents
