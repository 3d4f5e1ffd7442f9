#pragma once

#include "backend/query.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace sorvik {

class ElidedLabel;

namespace inventory {
class BatchTableModel;
}

// "Product Details": the item's master details, its batches newest first
// as a table (empty ones on request), each batch edited or deleted in a sheet, and "Manual Add" for another
// batch. Closes with true after the master details were saved.
class EditItemScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EditItemScreen(backend::Record item, QWidget *parent = nullptr);

    const backend::Records &batches() const { return m_batches; }
    bool isLoading() const { return m_loading; }

    // Reads the batches and the item's stock again.
    QCoro::Task<void> fetchBatches();
    QCoro::Task<void> saveMasterItem();
    QCoro::Task<void> editBatchSheet(backend::Record batch);
    QCoro::Task<void> addBatch();

    // The text of the header's stock pill for a stored stock, and whether
    // it shows in red.
    static QString stockPillText(const backend::Record &item);
    static bool stockPillIsLow(const backend::Record &item);

Q_SIGNALS:
    // After each read of the batches (or its failure).
    void batchesLoaded();
    // Every message shown to the user, as shown.
    void notified(const QString &text);

private:
    void buildDenied();
    void buildForm();
    QWidget *buildMasterCard(QWidget *parent);
    void showBatches();
    void setSaving(bool saving);
    void notify(const QString &text, SnackKind kind);

    backend::Record m_item;
    QString m_itemId;
    QString m_category;
    backend::Records m_batches;
    bool m_loading = true;
    bool m_saving = false;

    ElidedLabel *m_headerName = nullptr;
    QLabel *m_stockPill = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_salePrice = nullptr;
    QLineEdit *m_hsn = nullptr;
    QLineEdit *m_gst = nullptr;
    QComboBox *m_taxType = nullptr;
    QLineEdit *m_weight = nullptr;
    QComboBox *m_unit = nullptr;
    QPushButton *m_saveButton = nullptr;
    QProgressBar *m_batchSpinner = nullptr;
    QLabel *m_noBatches = nullptr;
    QCheckBox *m_showEmpty = nullptr;
    QTableView *m_batchTable = nullptr;
    inventory::BatchTableModel *m_batchModel = nullptr;
};

} // namespace sorvik
