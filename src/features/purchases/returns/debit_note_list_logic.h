#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

// What is the debit-note list's own: where it reads (the returns-list kit
// pages it and sums it), its month chips and texts.
namespace sorvik::purchases {

// Where the list reads: the notes by return date (undated last), searched
// by return number.
documents::ListSource debitNotesSource();

// "3 debit note(s)".
QString debitNoteCountText(qint64 count);

// The row's second line: the supplier (or "-"), " · ", the return date.
QString debitNoteSubtitle(const backend::Record &note);

} // namespace sorvik::purchases
