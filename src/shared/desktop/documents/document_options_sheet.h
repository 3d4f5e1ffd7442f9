#pragma once

#include "backend/query.h"
#include "shared/desktop/documents/document_list_kind.h"

class QWidget;

namespace sorvik::ui {

// A list row's options: a card of the row, then "OPTIONS" with its view and,
// with the staff's right, its delete. Closes with "view" or "delete".
QWidget *makeDocumentOptionsSheet(const DocumentListKind &kind, const backend::Record &row);

} // namespace sorvik::ui
