#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_draft.h"

#include <QString>

#include <QCoro/QCoroTask>

// Saving and deleting a debit note through the one document save and delete
// (core/documents): the returned quantities leave their batches through the
// stock owner, exactly, and the supplier's balance rises by the total. An
// edit first gives back the stored quantities and takes the stored total
// off. Each runs in one transaction, so a failing step changes nothing.
namespace sorvik::purchases {

class DebitNoteSaver
{
public:
    DebitNoteSaver() = delete;

    struct Saved
    {
        QString id;
        QString number; // as stored: a proposal taken meanwhile has moved on
    };

    // Throws BackendError: debitNoteProblem() or the lines' figures (nothing
    // written), a typed number another note holds, or the failing step.
    static QCoro::Task<Saved> save(DebitNoteDraft draft);

    // What the note would take below zero, with the figures, to show before
    // it is saved; "" when nothing. Throws BackendError.
    static QCoro::Task<QString> stockWarning(DebitNoteDraft draft);

    // Throws BackendError; a note already gone reverses nothing.
    static QCoro::Task<void> deleteNote(backend::Record note);

    static QString successMessage(bool editing)
    {
        return editing ? QStringLiteral("Debit Note updated successfully!")
                       : QStringLiteral("Debit Note saved successfully!");
    }
};

} // namespace sorvik::purchases
