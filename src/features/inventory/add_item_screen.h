#pragma once

#include "features/inventory/add_item_form.h"
#include "shared/desktop/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace sorvik {

// "Add Product": one new item with its opening batch, or one batch per size
// in a clothing business. Closes with true after a save.
class AddItemScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AddItemScreen(QWidget *parent = nullptr);

    // Starts the name field with a name typed elsewhere (the invoice's
    // "Add as new product"); blank leaves it empty.
    void prefillName(const QString &name);

    // The inputs as they stand.
    inventory::AddItemForm form() const;

    QCoro::Task<void> saveProductAndBatch();
    QCoro::Task<void> pickExpiryDate();

Q_SIGNALS:
    // After a save, with the new item's id, just before the screen closes.
    void saved(const QString &itemId);
    // Every message shown to the user, as shown.
    void notified(const QString &text);

private:
    // The back arrow and the screen's title, in a row.
    void buildAccessDenied();
    void buildForm();
    QWidget *buildCleanTextField(QLineEdit *&field, const QString &hint, const QString &label, bool isNumber,
        const QString &suffixText, const QString &name);
    QWidget *buildClothingVariationsSection();
    void rebuildVariations();
    void updateSalePrice();
    void setTaxIncluded(bool included);
    void updateTracking();
    void updateExpiryRow();
    void setSaving(bool saving);
    void notify(const QString &text, SnackKind kind);

    QString m_category;
    bool m_saving = false;
    bool m_taxIncluded = false;
    std::optional<QDate> m_expiryMonth;
    QList<inventory::SizeVariation> m_variations;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_itemCategory = nullptr;
    QLineEdit *m_hsn = nullptr;
    QLineEdit *m_sku = nullptr;
    QLineEdit *m_weight = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_mrp = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_salePrice = nullptr;
    QComboBox *m_gst = nullptr;
    QPushButton *m_taxExtra = nullptr;
    QPushButton *m_taxInclusive = nullptr;
    QCheckBox *m_track = nullptr;
    QWidget *m_stockSection = nullptr;
    QWidget *m_variationSection = nullptr;
    QLineEdit *m_openingStock = nullptr;
    QLineEdit *m_lowStockAlert = nullptr;
    QLineEdit *m_batchNumber = nullptr;
    QPushButton *m_expiryRow = nullptr;
    QVBoxLayout *m_variationList = nullptr;
    QPushButton *m_saveAction = nullptr;
    QProgressBar *m_saveSpinner = nullptr;
    QPushButton *m_saveButton = nullptr;
};

} // namespace sorvik
