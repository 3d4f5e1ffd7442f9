#pragma once

#include "backend/query.h"
#include "core/records/item.h"
#include "features/sales/returns/sales_return_draft.h"
#include "shared/desktop/documents/return_note_editor.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace sorvik::sales {

// The credit note editor: a new note (no id) or a stored one. Loads the
// company's customers and products, lets the user pick the customer, the date
// and the lines, shows the totals, and saves (optionally printing). Closes
// with true after a save.
class AddSalesReturnScreen : public documents::ReturnNoteEditor<SalesReturnDraft, &SalesReturnLine::salePrice>
{
    Q_OBJECT
public:
    explicit AddSalesReturnScreen(std::optional<QString> returnId = std::nullopt, QWidget *parent = nullptr);

    const std::optional<QString> &returnId() const { return m_draft.returnId; }
    const QList<records::Party> &customers() const { return m_customers; }

    // The editor's actions, public for tests that drive the screen.
    void selectCustomer(const records::Party &customer);
    QCoro::Task<void> generatePdf();
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> showEditItemModal(int index);

private:
    void partyChosen(int index) override;
    void addRequested() override { showItemSelectorModal(); }
    void editRequested(int index) override { showEditItemModal(index); }
    std::optional<QString> saveProblem() override;
    QCoro::Task<QString> stockWarning() override;
    QCoro::Task<documents::SavedDocument> storeNote() override;
    QString savedMessage() const override;
    QCoro::Task<void> printStored(documents::SavedDocument saved) override;

    void refreshCustomers();
    QCoro::Task<void> proposeNumber();
    QCoro::Task<void> fetchCustomers();
    QCoro::Task<void> loadReturnForEdit();

    QList<records::Party> m_customers;
};

} // namespace sorvik::sales
