#pragma once

#include "features/purchases/returns/debit_note_draft.h"
#include "shared/desktop/documents/return_note_editor.h"

#include "core/records/item.h"
#include "core/records/party.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::purchases {

// The debit-note editor: goods sent back to a supplier out of particular
// batches. New (a proposed "DR-" number) or a stored note (`returnId`).
// Saves through DebitNoteSaver; "SAVE & PRINT" prints after the commit.
// Closes with true after a save.
class AddPurchaseReturnScreen
    : public documents::ReturnNoteEditor<DebitNoteDraft, &DebitNoteLine::purchasePrice>
{
    Q_OBJECT
public:
    explicit AddPurchaseReturnScreen(
        std::optional<QString> returnId = std::nullopt, QWidget *parent = nullptr);

    const QList<records::Party> &suppliers() const { return m_suppliers; }

    // The editor's actions, public for tests that drive the screen.
    void selectSupplier(int index);
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> editLine(int index);

private:
    void partyChosen(int index) override { selectSupplier(index); }
    void addRequested() override { showItemSelectorModal(); }
    void editRequested(int index) override { editLine(index); }
    std::optional<QString> saveProblem() override;
    QCoro::Task<QString> stockWarning() override;
    QCoro::Task<documents::SavedDocument> storeNote() override;
    QString savedMessage() const override;
    QCoro::Task<void> printStored(documents::SavedDocument saved) override;

    QCoro::Task<void> start();
    QCoro::Task<void> fetchSuppliers();
    void refreshSupplierChoices();

    std::optional<QString> m_returnId;
    QList<records::Party> m_suppliers;
    QList<QString> m_choiceIds; // the drop-down's entries' supplier ids
};

} // namespace sorvik::purchases
