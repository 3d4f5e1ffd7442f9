#pragma once

#include "backend/query.h"
#include "shared/desktop/documents/document_list_kind.h"
#include "shared/pdf/pdf_requests.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace sorvik::ui {

// What one kind of returns list (credit notes, debit notes) is: its texts,
// the read it pages, its editor, its reprint and its delete.
struct ReturnsListKind
{
    QString screenName; // the screen's object name
    QString title;
    QString subtitle;
    QString permissionArea; // the staff rights it asks ("sales", "purchases")

    QString searchName;
    QString searchPlaceholder;
    QStringList monthLabels; // "All" first, then the twelve months
    QString chipNamePrefix; // before a chip's label in its object name
    const char *chipRole = nullptr;

    QString totalHeading;
    QString totalName;
    const char *totalRole = nullptr; // none: the total is shown bold
    QString countName;
    std::function<QString(qint64)> countText;

    QString emptyText;
    const char *emptyRole = nullptr;
    QString listName;
    const char *listRole = nullptr;
    PagedRecordsModel::RowTexts rowTexts;
    int firstPage = 50;
    int nextPage = 100;
    QString failureLog; // put before a failed read's error in the log
    // The read of a search and a month (1..12, none for all). Throws BackendError.
    std::function<QCoro::Task<DocumentListRead>(QString companyId, QString search, std::optional<int> month)>
        read;
    // Whether reading again keeps the rows shown (true) or shows the spinner.
    bool quietReloads = false;

    QString floatingText;
    QString floatingName;
    QColor floatingColour;
    // The editor of a new note (no id) or a stored one.
    std::function<QWidget *(std::optional<QString> returnId)> editor;
    // The note's document to print again. Throws BackendError or RecordValueError.
    std::function<QCoro::Task<pdf::InvoicePdfRequest>(backend::Record note)> reprint;

    QString deleteTitle;
    QString numberColumn; // named in the delete's question
    std::function<QCoro::Task<void>(backend::Record note)> remove; // throws BackendError
    QString deletedText;
};

} // namespace sorvik::ui
