#pragma once

#include "shared/desktop/documents/return_note_editor_frame.h"

#include <QDateTime>

namespace sorvik::documents {

// A return note's editor over its draft: what every kind does with the
// draft's lines and typed fields. The draft names its fields returnNumber,
// proposedNumber, returnDate, notes, lines, discount, inputProblem and
// billGstPercent, and has totals(); `unitPrice` is its lines' price. The
// kind's editor adds its party, reads, line sheets and save.
template <class Draft, auto unitPrice> class ReturnNoteEditor : public ReturnNoteEditorFrame
{
public:
    using Line = typename decltype(Draft::lines)::value_type;

    const Draft &draft() const { return m_draft; }

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> saveReturn(bool andPrint = false) { return runSave(andPrint); }

    void appendLine(const Line &line)
    {
        m_draft.lines.append(line);
        linesEdited();
    }

    void replaceLine(int index, const Line &line)
    {
        if (index < 0 || index >= m_draft.lines.size())
            return;
        m_draft.lines[index] = line;
        linesEdited();
    }

    void removeLine(int index)
    {
        if (index < 0 || index >= m_draft.lines.size())
            return;
        m_draft.lines.removeAt(index);
        linesEdited();
    }

protected:
    using ReturnNoteEditorFrame::ReturnNoteEditorFrame;

    int lineCount() const override { return int(m_draft.lines.size()); }

    ReturnLineView lineView(int index) const override
    {
        const Line &line = m_draft.lines.at(index);
        return { line.itemName, returnLineDetails(line.batchNo, line.quantity, line.*unitPrice, line.gstRate),
            line.totalPrice };
    }

    DocumentTotals currentTotals() const override { return m_draft.totals(); }
    Decimal billRate() const override { return m_draft.billGstPercent; }

    void fieldsChanged() override
    {
        m_draft.returnNumber = typedNumber();
        const MoneyReading discount = typedDiscount();
        m_draft.discount = discount.value.value_or(Money());
        m_draft.inputProblem = discount.error; // refused at "Save": never saved as 0
        m_draft.billGstPercent = chosenBillRate();
        m_draft.notes = typedNotes();
    }

    void dateChosen(const QDateTime &day) override { m_draft.returnDate = day; }
    void removeRequested(int index) override { removeLine(index); }
    void saveRequested(bool andPrint) override { saveReturn(andPrint); }

    void noteStored(const SavedDocument &saved) override
    {
        // The printed copy shows the number stored, which may have moved on.
        m_draft.returnNumber = saved.number;
        m_draft.proposedNumber.reset();
    }

    // After a stored note was read into the draft.
    void showStoredDraft()
    {
        showStored(m_draft.returnNumber, m_draft.discount, m_draft.billGstPercent, m_draft.notes);
        showDate(m_draft.returnDate.date());
    }

    Draft m_draft;

private:
    void linesEdited()
    {
        lineWork().edited();
        showLinesAndTotals();
        recheckStock();
    }
};

} // namespace sorvik::documents
