#pragma once

#include "backend/query.h"
#include "core/documents/document_kind.h"
#include "shared/desktop/documents/document_list_kind.h"
#include "shared/pdf/pdf_requests.h"

#include <QColor>
#include <QMetaType>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

namespace sorvik::ui {

// What a row of a returns list offers on its note.
enum class ReturnAction { Edit, Print, Delete };

// What one kind of returns list (credit notes, debit notes) is: its texts,
// the read it pages, its editor, its reprint and its delete.
struct ReturnsListKind
{
    QString screenName; // the screen's object name
    QString title;
    QString subtitle;
    // The notes' kind: the staff rights it asks and where a reprint reads
    // the stored lines.
    const documents::DocumentKind &(*noteKind)() = nullptr;

    QString searchName;
    QString searchPlaceholder;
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
    // A row shows the note's number, its party and date, and this amount.
    std::function<QString(const backend::Record &)> amountText;
    int firstPage = documents::kListFirstPage;
    int nextPage = documents::kListNextPage;
    QString failureLog; // put before a failed read's error in the log
    // Where the notes are read; the kit keeps those of the chosen month whose
    // number or party's name holds the search.
    documents::ListSource source;
    QString idColumn; // the note's id, for its editor and its lines
    // Whether reading again keeps the rows shown (true) or shows the spinner.
    bool quietReloads = false;

    QString floatingText;
    QString floatingName;
    QColor floatingColour;
    // The editor of a new note (no id) or a stored one.
    std::function<QWidget *(std::optional<QString> returnId)> editor;
    // The document printed again from a note's stored lines. Throws
    // RecordValueError.
    std::function<pdf::InvoicePdfRequest(const backend::Record &note, const backend::Records &lines)> reprint;

    QString deleteTitle;
    std::function<QCoro::Task<void>(backend::Record note)> remove; // throws BackendError
    QString deletedText;
};

} // namespace sorvik::ui

Q_DECLARE_METATYPE(sorvik::ui::ReturnAction)
