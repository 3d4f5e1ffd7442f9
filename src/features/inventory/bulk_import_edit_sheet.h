#pragma once

#include "features/inventory/item_import_rows.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace sorvik {

// "Preview & Edit": one import row's fields. "Save Changes" reads them
// with the one number reader; a field that does not read shows its message
// and the row stays as it was.
class BulkImportEditSheet : public QWidget
{
    Q_OBJECT
public:
    explicit BulkImportEditSheet(const inventory::ItemImportRow &row, QWidget *parent = nullptr);

    void saveChanges();

Q_SIGNALS:
    void rowSaved(const inventory::ItemImportRow &row);
    // A field's message, as shown.
    void refused(const QString &message);

private:
    inventory::ItemImportRow m_row; // what the sheet does not show is kept from it
    QLineEdit *addField(const QString &label, const QString &name, const QString &text);

    QLineEdit *m_name = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_hsn = nullptr;
    QLineEdit *m_gst = nullptr;
    QLineEdit *m_stock = nullptr;
    QLineEdit *m_salePrice = nullptr;
    QLineEdit *m_mrp = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace sorvik
