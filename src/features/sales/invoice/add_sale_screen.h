#pragma once

#include "core/records/party.h"
#include "features/sales/common/sale_bill_draft.h"
#include "features/sales/common/sale_item_row.h"
#include "features/sales/invoice/sale_editor_loader.h"
#include "shared/desktop/documents/bill_editor.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLineEdit;

namespace sorvik::sales {

class CustomerPicker;
class QuickAddPartyDialog;

// What the invoice editor holds while it is open.
struct AddSaleScreenState : documents::BillEditorState<SaleItemRow>
{
    bool autoNumbering = true;
    bool includeHsn = true;
    QString defaultNotes = QStringLiteral("Thank you for your business!");
    std::optional<records::Party> selectedCustomer;
    // `items`: stored `items` rows, as the item selector reads them (with
    // the older HSN columns that records::Item does not carry).
};

// The sales invoice editor: a new invoice (no id) or a stored one. Closes
// with true after a successful save.
class AddSaleScreen : public documents::BillEditor<AddSaleScreenState, StoredSaleBill>
{
    Q_OBJECT
public:
    explicit AddSaleScreen(std::optional<QString> saleId = std::nullopt, QWidget *parent = nullptr);

    const std::optional<QString> &saleId() const { return m_saleId; }

    // The state the save would store.
    SaleBillDraft draft() const;
    SaleTotals totals() const;

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> saveSaleBill(bool print);
    // The picker's choice, or a party just added.
    void selectCustomer(const records::Party &customer);
    // True once the party is written and selected; otherwise the message is
    // shown and, when asked for, handed back in `problem`.
    QCoro::Task<bool> finishQuickAdd(
        QString name, QString partyType, QString balanceText, QString *problem = nullptr);

private:
    QWidget *buildPartyPicker(QWidget *card) override;
    QLineEdit *partyField() const override;
    std::optional<QString> chosenPartyName() const override;
    QWidget *barAction() override;
    QWidget *emptyLinesIcon(QWidget *parent) override;
    documents::InvoiceLineView lineView(int index) const override;
    documents::DocumentTotals currentTotals() const override { return totals(); }
    QCoro::Task<StoredSaleBill> readBill() override;
    void showStoredParty(const StoredSaleBill &stored) override;
    void addRequested() override;
    void editRequested(int index) override;
    void saveRequested(bool andPrint) override { saveSaleBill(andPrint); }
    QCoro::Task<QString> stockWarning() override;
    void partiesRead() override;

    QCoro::Task<void> loadSettingsThenBill();
    QCoro::Task<void> loadBillSettings();
    QCoro::Task<void> proposeBillNumber();
    QCoro::Task<void> generatePdf(std::optional<Money> previousBal);
    QCoro::Task<void> quickAddCustomer(QString typed);
    QCoro::Task<void> addFromQuickAddDialog(QPointer<QuickAddPartyDialog> dialog);

    std::optional<QString> m_saleId;
    CustomerPicker *m_customerPicker = nullptr;
};

} // namespace sorvik::sales
