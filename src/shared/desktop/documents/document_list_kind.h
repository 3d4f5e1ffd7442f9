#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "shared/desktop/paged_records_model.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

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

// What one kind of document list is: its texts, the read it pages, where a
// row and the new-document action lead, and its delete.
struct DocumentListKind
{
    QString screenName; // the screen's object name
    QString title;
    QString permissionArea; // the staff rights it asks ("sales", "purchases")

    QString searchName;
    QString searchPlaceholder;
    QString listName;
    const char *listRole = nullptr; // the theme's role for the list, if it has one
    QColor amountColour;
    PagedRecordsModel::RowTexts rowTexts;
    int firstPage = documents::kListFirstPage;
    int nextPage = documents::kListNextPage;
    QString failureLog; // put before a failed read's error in the log

    // Where the rows are read; the kit keeps those of the period whose number
    // or party's name holds the search.
    documents::ListSource source;

    // The realtime channel (its name before the company id) and the column
    // by which it follows the company's rows of the source's table.
    QString channelPrefix;
    QString liveCompanyColumn;
    // Whether a change elsewhere, a closed screen or a delete reads again
    // behind the rows shown (true) or over the loading spinner.
    bool quietReloads = false;

    // A row's options sheet: its names, its card and the view's text.
    QString optionsName;
    QString optionsPartyName;
    const char *optionsPartyRole = nullptr;
    const char *optionsAmountRole = nullptr; // none: bold in the amount colour
    std::function<DocumentOptionsCard(const backend::Record &)> optionsCard;
    QString viewText;
    const char *deleteRole = nullptr; // none: filled in the danger colour
    // The screens a row and the new-document action open (none: nothing opens).
    std::function<QWidget *(const backend::Record &)> detailScreen;
    bool reloadAfterDetailOnlyWhenChanged = false; // the detail closes with true after a change
    std::function<QWidget *()> newScreen;

    QString deleteTitle;
    std::function<QString(const backend::Record &)> deleteQuestion;
    QString deletingText;
    std::function<QCoro::Task<void>(backend::Record)> remove; // throws BackendError
    QString deleteFailedPrefix;
    QString deletedText;
};

} // namespace sorvik::ui
