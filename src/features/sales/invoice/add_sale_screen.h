#pragma once

#include "core/records/party.h"
#include "features/sales/common/sale_bill_draft.h"
#include "features/sales/common/sale_item_row.h"
#include "shared/desktop/documents/document_editor_frame.h"
#include "shared/desktop/documents/document_editor_lines.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace sorvik::sales {

class CustomerPicker;
class QuickAddPartyDialog;

// What the invoice editor holds while it is open.
struct AddSaleScreenState
{
    bool autoNumbering = true;
    // The number shown when the editor opened; saved as it is, it moves on
    // to the next free one should another counter take it first.
    std::optional<documents::ProposedNumber> proposedNumber;
    bool includeHsn = true;
    bool discountInputShown = true;
    bool billTaxInputShown = true;
    QString defaultNotes = QStringLiteral("Thank you for your business!");
    QList<records::Party> customers;
    std::optional<records::Party> selectedCustomer;
    QDateTime billDate = QDateTime::currentDateTime();
    SaleItemRows lines;
    // The product search: stored `items` rows, as the item selector reads
    // them (with the older HSN columns that records::Item does not carry).
    QList<QJsonObject> items;
    Money discount;
    QString discountProblem; // the reader's message for a discount that is no amount
    Decimal billTaxPercent; // percent
    bool busy = false;
};

// The sales invoice editor: a new invoice (no id) or a stored one. Closes
// with true after a successful save.
class AddSaleScreen : public documents::DocumentEditorFrame
{
    Q_OBJECT
public:
    explicit AddSaleScreen(std::optional<QString> saleId = std::nullopt, QWidget *parent = nullptr);

    const std::optional<QString> &saleId() const { return m_saleId; }
    const AddSaleScreenState &state() const { return m_state; }
    bool accessDenied() const { return m_denied; }

    // The state the save would store.
    SaleBillDraft draft() const;
    SaleTotals totals() const;

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> saveSaleBill(bool print);
    void deleteItemRow(int index);
    void appendLine(const SaleItemRow &line);
    void replaceLine(int index, const SaleItemRow &line);
    void selectCustomer(const records::Party &customer);
    // A stored `parties` row (the picker's, or one just added).
    void selectCustomer(const QJsonObject &row);
    // True once the party is written and selected; otherwise the message is
    // shown and, when asked for, handed back in `problem`.
    QCoro::Task<bool> finishQuickAdd(
        QString name, QString partyType, QString balanceText, QString *problem = nullptr);

private:
    void buildEditor();
    QWidget *buildBar(bool withPdfAction);
    QWidget *buildCustomerCard();
    QWidget *buildItemsCard();
    QWidget *buildTotalsCard();
    QWidget *buildBottomBar();
    QWidget *lineBlock(int index, const SaleItemRow &line);

    void initState();
    QCoro::Task<void> loadBillSettings();
    QCoro::Task<void> proposeBillNumber();
    QCoro::Task<void> loadBillForEdit();
    QCoro::Task<void> loadCustomers();
    QCoro::Task<void> prefetchItems();
    QCoro::Task<void> generatePdf(std::optional<Money> previousBal);
    QCoro::Task<void> selectDate();
    QCoro::Task<void> quickAddCustomer(QString typed);
    QCoro::Task<void> addFromQuickAddDialog(QPointer<QuickAddPartyDialog> dialog);
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> editItemRow(int index);

    void refreshLines();
    void refreshTotals();
    void refreshBusy();
    void refreshDate();

    std::optional<QString> m_saleId;
    AddSaleScreenState m_state;
    documents::DocumentEditorLines m_lineWork;
    bool m_denied = false;
    bool m_itemsRead = false; // the picker's catalogue has arrived once

    CustomerPicker *m_customerPicker = nullptr;
    QLineEdit *m_billNumber = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_billTax = nullptr;
    QWidget *m_billTaxBox = nullptr;
    QLineEdit *m_discountField = nullptr;
    QWidget *m_discountBox = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_savePrint = nullptr;
};

} // namespace sorvik::sales
