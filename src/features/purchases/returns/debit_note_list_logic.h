#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

// The debit-note list without a window: its filter (search and month,
// applied by the backend), a window of notes, their count and total.
namespace sorvik::purchases {

// Where the list reads: the notes by return date (undated last), searched
// by return number.
documents::ListSource debitNotesSource();

// The company's notes whose number or supplier's name holds the search
// (ignoring case) and, with a month (1..12), dated in that month of any
// year (notes without a date drop out).
using DebitNoteFilter = documents::ListFilter;

// A search first reads the ids of the parties it names. Throws BackendError.
QCoro::Task<DebitNoteFilter> debitNoteFilterFor(QString companyId, QString search, std::optional<int> month);

inline constexpr int kDebitNoteFirstPage = 50;
inline constexpr int kDebitNoteNextPage = 100;

// `count` notes after `last`, newest return date first (undated last), the
// supplier's name embedded. Throws BackendError.
QCoro::Task<backend::Records> fetchDebitNotePage(DebitNoteFilter filter, paging::LastRow last, int count);

using DebitNoteSummary = documents::ListSummary;
QCoro::Task<DebitNoteSummary> fetchDebitNoteSummary(DebitNoteFilter filter);

// "3 debit note(s)".
QString debitNoteCountText(qint64 count);

// "All", then "Jan" .. "Dec".
QStringList debitNoteMonthLabels();

// The row's second line: the supplier (or "-"), " · ", the return date.
QString debitNoteSubtitle(const backend::Record &note);

} // namespace sorvik::purchases
