#pragma once

#include "backend/query.h"
#include "core/documents/document_delete.h"
#include "core/documents/document_kind.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/paged_records_model.h"
#include "shared/pdf/pdf_requests.h"

#include <QColor>
#include <QMetaType>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace sorvik::ui {

// One period's and search's read of a document list: its rows a page at a
// time, and the count and total of all of them.
struct DocumentListRead
{
    PagedRecordsModel::PageRead page;
    std::function<QCoro::Task<documents::ListSummary>()> summary;
};

// The read of the source's documents the filter keeps.
DocumentListRead documentListRead(documents::ListSource source, documents::ListFilter filter);

// The card at the top of a row's options sheet.
struct DocumentOptionsCard
{
    QString party;
    QString line; // under the party's name
    QString amount;
    QString amountNote; // under the amount; empty for none
};

// What a row of a list offers on its document besides its options sheet
// (a note's icons or choices).
enum class RowAction { Edit, Print, Delete };

// How a list chooses its period: a preset ("This Month", "All Time", ...)
// from a dropdown, or a month of any year from a row of chips.
enum class ListPeriods { Presets, Months };

// The card of the total and count of what the period and search keep.
struct ListTotalCard
{
    QString heading;
    QString totalName;
    const char *totalRole = nullptr; // none: bold in the text colour
    std::function<QString(Money)> totalText;
    QString countName;
    const char *countRole = nullptr;
    std::function<QString(qint64)> countText;
    // The chosen preset beside them, hidden for all time (none: no badge).
    const char *badgeRole = nullptr;
};

// What one kind of document list is (sales invoices, purchase bills, credit
// and debit notes): its texts, the period and read it pages, its summary,
// where the new-document action and a row lead, and its reprint and delete.
struct DocumentListKind
{
    QString screenName; // the screen's object name
    QString title;
    QString subtitle; // under the title; empty for none
    // The documents' kind: the staff rights the list asks, and where a
    // reprint reads the stored lines.
    const documents::DocumentKind &(*documentKind)() = nullptr;

    QString searchName;
    QString searchPlaceholder;
    ListPeriods periods = ListPeriods::Presets;
    QString chipNamePrefix; // before a month chip's label in its object name
    const char *chipRole = nullptr;
    // None: the kind shows the summary in its own widgets (showSummary()).
    std::optional<ListTotalCard> totalCard;

    QString listName;
    const char *listRole = nullptr; // the theme's role for the list, if it has one
    QColor amountColour = theme::text;
    PagedRecordsModel::RowTexts rowTexts;
    int firstPage = documents::kListFirstPage;
    int nextPage = documents::kListNextPage;
    QString failureLog; // put before a failed read's error in the log

    // Where the rows are read; the kit keeps those of the period whose number
    // or party's name holds the search.
    documents::ListSource source;
    QString idColumn; // the document's id, by which a reprint reads its lines

    // The realtime channel (its name before the company id) and the column
    // by which it follows the company's rows of the source's table; none
    // keeps no channel.
    QString channelPrefix;
    QString liveCompanyColumn;
    // Whether a change elsewhere, a closed screen or a delete reads again
    // behind the rows shown (true) or over the loading spinner.
    bool quietReloads = false;

    // The floating new-document action, shown with the right to create.
    QString floatingText;
    QString floatingName;
    QColor floatingColour = theme::accent;
    std::function<QWidget *()> newScreen; // none: nothing opens
    // The screen a row opens: its details, or its editor.
    std::function<QWidget *(const backend::Record &)> rowScreen;
    bool rowScreenClosesWithChange = false; // it closes with true after a change; only then read again

    // A row's options sheet, opened by a tap: its names, its card and the
    // view's text. No card: a tap opens nothing of the kit's.
    QString optionsName;
    QString optionsPartyName;
    const char *optionsPartyRole = nullptr;
    const char *optionsAmountRole = nullptr; // none: bold in the amount colour
    std::function<DocumentOptionsCard(const backend::Record &)> optionsCard;
    QString viewText;
    const char *deleteRole = nullptr; // none: filled in the danger colour

    // The document printed again from its stored lines (none: no reprint).
    // Throws RecordValueError.
    std::function<pdf::InvoicePdfRequest(const backend::Record &document, const backend::Records &lines)>
        reprint;

    QString deleteTitle;
    std::function<QString(const backend::Record &)> deleteQuestion;
    QString deletingText; // the wait dialog's text while a delete runs; none shows none
    std::function<QCoro::Task<void>(backend::Record)> remove; // throws BackendError
    QString (*deleteFailureText)(const std::exception &) = documents::deleteFailureText;
    QString deleteFailedPrefix;
    QString deletedText;
};

// A note's row: its number, its party and date, and `amountText`.
PagedRecordsModel::RowTexts noteRowTexts(
    const documents::ListSource &source, std::function<QString(const backend::Record &)> amountText);

// "Delete CR-7? Stock and balance will be reversed." for a note.
std::function<QString(const backend::Record &)> noteDeleteQuestion(QString numberColumn);

} // namespace sorvik::ui

Q_DECLARE_METATYPE(sorvik::ui::RowAction)
