#pragma once

#include "features/purchases/returns/debit_note_draft.h"
#include "shared/desktop/documents/document_editor_lines.h"

#include <QJsonObject>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

namespace sorvik::purchases {

// The debit-note editor: goods sent back to a supplier out of particular
// batches. New (a proposed "DR-" number) or a stored note (`returnId`).
// Saves through DebitNoteSaver; "SAVE & PRINT" prints after the commit.
// Closes with true after a save.
class AddPurchaseReturnScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AddPurchaseReturnScreen(
        std::optional<QString> returnId = std::nullopt, QWidget *parent = nullptr);

    const DebitNoteDraft &draft() const { return m_draft; }
    bool busy() const { return m_busy; }
    bool accessDenied() const { return m_denied; }
    const QList<QJsonObject> &suppliers() const { return m_suppliers; }

    // The editor's actions, public for tests that drive the screen.
    QCoro::Task<void> saveReturn(bool andPrint);
    void appendLine(const DebitNoteLine &line);
    void removeLine(int index);
    void selectSupplier(int index);
    QCoro::Task<void> showItemSelectorModal();
    QCoro::Task<void> editLine(int index);

Q_SIGNALS:
    // After the opening reads have answered.
    void loaded();

private:
    void buildEditor(QVBoxLayout *layout);
    QCoro::Task<void> start();
    QCoro::Task<void> fetchSuppliers();
    QCoro::Task<void> prefetchItems();
    QCoro::Task<void> selectDate();
    void readFields();
    void refreshLines();
    void refreshTotals();
    void refreshSupplierChoices();
    void refreshBusy();

    std::optional<QString> m_returnId;
    DebitNoteDraft m_draft;
    documents::DocumentEditorLines m_lineWork;
    QList<QJsonObject> m_suppliers;
    QList<QJsonObject> m_catalogue;
    bool m_busy = false;
    bool m_denied = false;

    QPushButton *m_dateButton = nullptr;
    QLineEdit *m_number = nullptr;
    QComboBox *m_supplier = nullptr;
    QListView *m_lines = nullptr;
    QStandardItemModel *m_lineRows = nullptr;
    QWidget *m_totalsBox = nullptr;
    QLineEdit *m_discount = nullptr;
    QComboBox *m_billTax = nullptr;
    QVBoxLayout *m_calcLayout = nullptr;
    QWidget *m_calcBox = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QList<QPushButton *> m_saveButtons;
};

} // namespace sorvik::purchases
