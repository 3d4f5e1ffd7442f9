#pragma once

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "core/records/record_fields.h"

#include <QJsonValue>
#include <QString>

// What this program relies on in the `items` and `batches` tables.
namespace sorvik::inventory {

inline const QString kItemsTable = backend::columns::Items::table;
inline const QString kBatchesTable = backend::columns::Batches::table;

// The code the backend answers when a delete would leave a document line
// pointing at nothing (a foreign-key refusal); the row stays.
inline const QString kStillReferencedCode = QStringLiteral("23503");

bool isStillReferenced(const backend::BackendError &error);

// Cells are read through the shared row readers.
using records::numberOf;
using records::textOf;
bool isEmptyValue(const QJsonValue &value);

} // namespace sorvik::inventory
