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
    int firstPage = 50;
    int nextPage = 100;
    QString failureLog; // put before a failed read's error in the log

    // The read of a period and search; a search may first read the parties
    // it names. Throws BackendError.
    std::function<QCoro::Task<DocumentListRead>(
        QString companyId, QString period, QDate today, QString search)>
        read;

    // The realtime channel (its name before the company id) and the table
    // whose rows of the company it follows.
    QString channelPrefix;
    QString liveTable;
    QString liveCompanyColumn;
    // Whether a change elsewhere, a closed screen or a delete reads again
    // behind the rows shown (true) or over the loading spinner.
    bool quietReloads = false;

    // A row's options; the sheet closes with "view" or "delete".
    std::function<QWidget *(const backend::Record &)> optionsSheet;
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
