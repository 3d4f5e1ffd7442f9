#pragma once

#include "core/documents/document_numbers.h"
#include "core/records/party.h"
#include "features/purchases/purchase_bill_draft.h"
#include "features/purchases/purchase_editor_loader.h"
#include "shared/desktop/documents/bill_editor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QCompleter;
class QLineEdit;
class QStandardItemModel;

namespace sorvik::purchases {

// What the bill editor holds while it is open.
struct AddPurchaseScreenState : documents::BillEditorState<PurchaseItemRow>
{
    std::optional<ChosenSupplier> supplier;
    QString provisionalNumber; // what a new bill shows until the proposal arrives
};

// The purchase bill editor: a new bill, a stored one (`purchaseId`), or a
// new bill prefilled with rows (the import). Closes with true after a save.
class AddPurchaseScreen : public documents::BillEditor<AddPurchaseScreenState, LoadedBill>
{
    Q_OBJECT
public:
    explicit AddPurchaseScreen(std::optional<QString> purchaseId = std::nullopt,
        std::optional<PurchaseItemRows> initialItems = std::nullopt, QWidget *parent = nullptr);

    const std::optional<QString> &purchaseId() const { return m_purchaseId; }

    PurchaseBillDraft draft() const;
    documents::DocumentTotals totals() const;

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> savePurchaseBill();
    void selectSupplier(const records::Party &supplier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPartyPicker(QWidget *card) override;
    QLineEdit *partyField() const override { return m_supplierField; }
    std::optional<QString> chosenPartyName() const override;
    documents::InvoiceLineView lineView(int index) const override;
    documents::DocumentTotals currentTotals() const override { return totals(); }
    QCoro::Task<LoadedBill> readBill() override;
    void showStoredParty(const LoadedBill &bill) override;
    void addRequested() override;
    void editRequested(int index) override;
    void saveRequested(bool) override { savePurchaseBill(); }
    QCoro::Task<QString> stockWarning() override;
    void partiesRead() override;

    QCoro::Task<void> loadPurchaseSettings();

    std::optional<QString> m_purchaseId;

    QLineEdit *m_supplierField = nullptr;
    QCompleter *m_supplierCompleter = nullptr;
    QStandardItemModel *m_supplierModel = nullptr;
};

} // namespace sorvik::purchases
