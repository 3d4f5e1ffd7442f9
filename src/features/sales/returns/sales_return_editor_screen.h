#pragma once

#include "backend/query.h"
#include "features/sales/returns/sales_return_draft.h"
#include "shared/desktop/documents/document_editor_lines.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace sorvik::sales {

// The credit note editor: a new note (no id) or a stored one. Loads the
// company's customers and products, lets the user pick the customer, the date
// and the lines, shows the totals, and saves (optionally printing). Closes
// with true after a save.
class AddSalesReturnScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AddSalesReturnScreen(std::optional<QString> returnId = std::nullopt, QWidget *parent = nullptr);

    const std::optional<QString> &returnId() const { return m_draft.returnId; }
    const SalesReturnDraft &draft() const { return m_draft; }
    const backend::Records &customers() const { return m_customers; }
    const backend::Records &catalogue() const { return m_catalogue; }
    bool busy() const { return m_busy; }
    bool accessDenied() const { return m_denied; }
    bool loadsPending() const { return m_pendingLoads > 0; }

    // The editor's actions, public for tests that drive the screen.
    void selectCustomer(const QJsonObject &customer);
    void appendLine(const SalesReturnLine &line);
    void replaceLine(int index, const SalesReturnLine &line);
    void removeLine(int index);
    QCoro::Task<void> saveReturn(bool andPrint = false);
    QCoro::Task<void> generatePdf();
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> showEditItemModal(int index);
    QCoro::Task<void> selectDate();

Q_SIGNALS:
    // Once the opening loads (customers, products and a stored note) have answered.
    void loaded();

private:
    void buildDenied();
    void buildEditor();
    QWidget *buildTotalsSection();
    void refreshCustomers();
    void refreshLines();
    void refreshTotals();
    void refreshDate();
    void setBusy(bool busy);
    void loadFinished();
    QCoro::Task<void> proposeNumber();
    QCoro::Task<void> fetchCustomers();
    QCoro::Task<void> prefetchItems();
    QCoro::Task<void> loadReturnForEdit();

    SalesReturnDraft m_draft;
    documents::DocumentEditorLines m_lineWork;
    backend::Records m_customers;
    backend::Records m_catalogue;
    bool m_busy = false;
    bool m_denied = false;
    int m_pendingLoads = 0;

    QLineEdit *m_number = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_customerBox = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QWidget *m_totalsSection = nullptr;
    QLineEdit *m_discount = nullptr;
    QComboBox *m_globalGst = nullptr;
    QLabel *m_subtotal = nullptr;
    QLabel *m_itemTax = nullptr;
    QWidget *m_itemTaxRow = nullptr;
    QLabel *m_globalTaxLabel = nullptr;
    QLabel *m_globalTax = nullptr;
    QWidget *m_globalTaxRow = nullptr;
    QLabel *m_discountShown = nullptr;
    QWidget *m_discountRow = nullptr;
    QLabel *m_grandTotal = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QList<QWidget *> m_saveControls;
    QList<QWidget *> m_busyControls;
};

} // namespace sorvik::sales
