#pragma once

#include "backend/query.h"
#include "core/documents/document_kind.h"
#include "core/stock_movements.h"

#include <QString>

// What the save and the delete read back of a stored document, as typed
// values: its header's party and total, and what each stored line moved.
namespace sorvik::documents {

struct StoredHeader
{
    QString partyId; // "" when none
    Money total;

    static StoredHeader fromRecord(const backend::Record &row);
};

// The columns of a stored header and line that these reads need.
QString storedHeaderColumns();
QString storedLineColumns(const DocumentKind &kind);

// The stock a stored line moved when it was saved.
stock::StockMove movedBy(const DocumentKind &kind, const backend::Record &line);

} // namespace sorvik::documents
