#pragma once

#include "features/purchases/returns/debit_note_draft.h"
#include "shared/desktop/documents/return_note_editor_frame.h"

#include "core/records/item.h"
#include "core/records/party.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::purchases {

// The debit-note editor: goods sent back to a supplier out of particular
// batches. New (a proposed "DR-" number) or a stored note (`returnId`).
// Saves through DebitNoteSaver; "SAVE & PRINT" prints after the commit.
// Closes with true after a save.
class AddPurchaseReturnScreen : public documents::ReturnNoteEditorFrame
{
    Q_OBJECT
public:
    explicit AddPurchaseReturnScreen(
        std::optional<QString> returnId = std::nullopt, QWidget *parent = nullptr);

    const DebitNoteDraft &draft() const { return m_draft; }
    const QList<records::Party> &suppliers() const { return m_suppliers; }

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> saveReturn(bool andPrint);
    void appendLine(const DebitNoteLine &line);
    void removeLine(int index);
    void selectSupplier(int index);
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> editLine(int index);

private:
    int lineCount() const override { return int(m_draft.lines.size()); }
    documents::ReturnLineView lineView(int index) const override;
    documents::DocumentTotals currentTotals() const override { return m_draft.totals(); }
    Decimal billRate() const override { return m_draft.billGstPercent; }
    void fieldsChanged() override;
    void partyChosen(int index) override { selectSupplier(index); }
    void dateChosen(const QDateTime &day) override { m_draft.returnDate = day; }
    void addRequested() override { showItemSelectorModal(); }
    void editRequested(int index) override { editLine(index); }
    void removeRequested(int index) override { removeLine(index); }
    void saveRequested(bool andPrint) override { saveReturn(andPrint); }
    std::optional<QString> saveProblem() override;
    QCoro::Task<QString> stockWarning() override;
    QCoro::Task<documents::SavedDocument> storeNote() override;
    QString savedMessage() const override;
    QCoro::Task<void> printStored(documents::SavedDocument saved) override;

    QCoro::Task<void> start();
    QCoro::Task<void> fetchSuppliers();
    QCoro::Task<void> prefetchItems();
    void refreshSupplierChoices();

    std::optional<QString> m_returnId;
    DebitNoteDraft m_draft;
    QList<records::Party> m_suppliers;
    QList<QString> m_choiceIds; // the drop-down's entries' supplier ids
    QList<records::Item> m_catalogue;
};

} // namespace sorvik::purchases
