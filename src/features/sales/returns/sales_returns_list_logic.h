#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"

#include <QJsonArray>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// What is the credit notes list's own: where it reads (the returns-list kit
// pages it and sums it), its month chips and the total of rows read.
namespace sorvik::sales {

// Where the list reads: the notes by return date (undated first), searched
// by return number.
documents::ListSource creditNotesSource();

// The sum of the notes' `total_amount`, each read to the paisa.
Money salesReturnsTotal(const backend::Records &notes);

} // namespace sorvik::sales
