#pragma once

#include "core/documents/document_numbers.h"
#include "features/purchases/purchase_bill_draft.h"
#include "shared/desktop/documents/document_editor_frame.h"
#include "shared/desktop/documents/document_editor_lines.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

namespace sorvik::purchases {

// What the bill editor holds while it is open.
struct AddPurchaseScreenState
{
    QList<QJsonObject> suppliers;
    std::optional<ChosenSupplier> supplier;
    QDateTime billDate = QDateTime::currentDateTime();
    PurchaseItemRows rows;
    QList<QJsonObject> items;
    Money discount;
    QString discountProblem; // the reader's message for a discount that is no amount
    Decimal billTaxPercent;
    bool busy = false;
    bool discountEnabled = true;
    bool taxEnabled = true;
    QString provisionalNumber; // what a new bill shows until the proposal arrives
    std::optional<documents::ProposedNumber> proposedNumber; // the proposal the field took, if any
};

// The purchase bill editor: a new bill, a stored one (`purchaseId`), or a
// new bill prefilled with rows (the import). Closes with true after a save.
class AddPurchaseScreen : public documents::DocumentEditorFrame
{
    Q_OBJECT
public:
    explicit AddPurchaseScreen(std::optional<QString> purchaseId = std::nullopt,
        std::optional<PurchaseItemRows> initialItems = std::nullopt, QWidget *parent = nullptr);

    const std::optional<QString> &purchaseId() const { return m_purchaseId; }
    const AddPurchaseScreenState &state() const { return m_state; }
    bool accessDenied() const { return m_denied; }

    PurchaseBillDraft draft() const;
    documents::DocumentTotals totals() const;

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> savePurchaseBill();
    void appendRow(const PurchaseItemRow &row);
    void replaceRow(int index, const PurchaseItemRow &row);
    void deleteItemRow(int index);
    void selectSupplier(const QJsonObject &supplier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBar();
    void buildEditor();
    QWidget *buildSupplierCard();
    QWidget *buildRowsCard();
    QWidget *buildTotalsCard();
    QWidget *buildBottomBar();
    QWidget *rowTile(int index, const PurchaseItemRow &row);

    void startLoads();
    QCoro::Task<void> fetchSuppliers();
    QCoro::Task<void> prefetchItems();
    QCoro::Task<void> loadPurchaseSettings();
    QCoro::Task<void> loadBillForEdit();
    QCoro::Task<void> selectDate();
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> editItemRow(int index);

    void refreshRows();
    void refreshTotals();
    void refreshBusy();
    void refreshDate();
    void refreshSupplierOptions();

    std::optional<QString> m_purchaseId;
    AddPurchaseScreenState m_state;
    documents::DocumentEditorLines m_lineWork;
    bool m_denied = false;
    bool m_itemsRead = false; // the picker's catalogue has arrived once

    QLineEdit *m_supplierField = nullptr;
    QCompleter *m_supplierCompleter = nullptr;
    QStandardItemModel *m_supplierModel = nullptr;
    QLineEdit *m_billNumber = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_billTax = nullptr;
    QLabel *m_billTaxLabel = nullptr;
    QLineEdit *m_discountField = nullptr;
    QLabel *m_discountLabel = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace sorvik::purchases
