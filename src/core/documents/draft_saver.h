#pragma once

#include "backend/backend_error.h"
#include "core/documents/document_save.h"
#include "core/documents/draft_checks.h"
#include "core/documents/stock_shortfalls.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// What stands between an editor's draft and the one save, for every kind:
// the draft's own refusals first, the stock-below-zero warning, the success
// text. A kind's saver is a DraftSaving (its kind, texts and the mapping of
// its draft) and DraftSaver does the rest.
namespace sorvik::documents {

// Where a draft keeps the header fields each kind names its own way; every
// draft calls the rest `proposedNumber`, `notes` and `discount`.
template <class Draft> struct DraftHeaderFields
{
    std::optional<QString> Draft::*id;
    QString Draft::*number;
    QDateTime Draft::*date;
    Decimal Draft::*billTaxPercent;
};

struct SaveTexts
{
    QString shortfallLead; // leads the stock-below-zero warning
    QString created;
    QString updated;

    QString success(bool wasCreated) const { return wasCreated ? created : updated; }
};

template <class Draft, class Outcome> struct DraftSaving
{
    const DocumentKind &(*kind)();
    SaveTexts texts;
    DraftHeaderFields<Draft> header;
    // The editor's checks in order (those the one save would make too
    // included where the editor shows them before it runs).
    std::optional<QString> (*problem)(const Draft &draft);
    // The rest of the document: its party, company, user and lines. Runs
    // only on a draft problem() let through.
    void (*complete)(DocumentDraft &document, const Draft &draft);
    Outcome (*outcome)(const SavedDocument &saved, const QString &message);
};

// The outcome of a kind whose screen takes the saved document as it is.
inline SavedDocument savedAsIs(const SavedDocument &saved, const QString &)
{
    return saved;
}

// A return note's lines: the units it returns (none free) at `unitPrice`.
template <class Line>
void appendReturnedLines(DocumentDraft &document, const QList<Line> &lines, Decimal Line::*unitPrice)
{
    for (const Line &line : lines) {
        document.lines.append(DocumentLine { line.itemId, line.batchId, line.quantity, Decimal(),
            line.*unitPrice, line.gstRate, line.totalPrice });
    }
}

// How a return note's draft is saved: its fields named as credit and debit
// notes name them (returnId, returnNumber, returnDate, billGstPercent,
// companyId, lines), its party where `party` points (an optional with an
// id), its lines' price where `unitPrice` points; the saved note as it is.
template <class Draft, auto party, auto unitPrice>
DraftSaving<Draft, SavedDocument> returnNoteSaving(
    const DocumentKind &(*kind)(), SaveTexts texts, std::optional<QString> (*problem)(const Draft &draft))
{
    const auto complete = [](DocumentDraft &document, const Draft &draft) {
        document.companyId = draft.companyId;
        const auto &chosen = draft.*party;
        document.partyId = chosen ? chosen->id : QString();
        appendReturnedLines(document, draft.lines, unitPrice);
    };
    return { .kind = kind,
        .texts = std::move(texts),
        .header = { &Draft::returnId, &Draft::returnNumber, &Draft::returnDate, &Draft::billGstPercent },
        .problem = problem,
        .complete = complete,
        .outcome = savedAsIs };
}

template <class Draft, class Outcome, const DraftSaving<Draft, Outcome> &(*describe)()> class DraftSaver
{
public:
    DraftSaver() = delete;

    // The message that stops the save, or nothing when it can run. A text
    // beyond its column is refused first, by its length alone.
    static std::optional<QString> validate(const Draft &draft)
    {
        try {
            refuseLongHeaderTexts(describe().kind(), draft.*describe().header.number, draft.notes);
        } catch (const backend::BackendError &error) {
            return error.message();
        }
        return describe().problem(draft);
    }

    static DocumentDraft document(const Draft &draft)
    {
        const DraftHeaderFields<Draft> &fields = describe().header;
        DocumentDraft document;
        document.id = draft.*fields.id;
        // The one save trims the number wherever it reads it.
        document.number = (draft.*fields.number).trimmed();
        document.proposedNumber = draft.proposedNumber;
        document.date = draft.*fields.date;
        document.notes = draft.notes;
        document.discount = draft.discount;
        document.billTaxPercent = draft.*fields.billTaxPercent;
        describe().complete(document, draft);
        return document;
    }

    // Throws BackendError: validate()'s message (nothing written) or the
    // one save's (a right the session lacks among them).
    static QCoro::Task<Outcome> save(Session session, Draft draft)
    {
        const DraftSaving<Draft, Outcome> &saving = describe();
        refuseLongHeaderTexts(saving.kind(), draft.*saving.header.number, draft.notes);
        if (const std::optional<QString> problem = saving.problem(draft))
            throw backend::BackendError(*problem);
        auto saveTask = saveDocument(session, saving.kind(), document(draft));
        const SavedDocument saved = co_await saveTask;
        co_return saving.outcome(saved, saving.texts.success(saved.created));
    }

    // What the draft would take below zero, with the figures, to show before
    // it is saved; "" when nothing. Reads only the draft's lines, so an
    // editor asks it while the draft is not yet complete. Throws BackendError.
    static QCoro::Task<QString> stockWarning(Draft draft)
    {
        const DraftSaving<Draft, Outcome> &saving = describe();
        auto readTask = stockShortfalls(saving.kind(), document(draft));
        const QList<StockShortfall> shortfalls = co_await readTask;
        co_return shortfallWarning(saving.texts.shortfallLead, shortfalls);
    }

    static QString successMessage(bool editing) { return describe().texts.success(!editing); }
};

} // namespace sorvik::documents
