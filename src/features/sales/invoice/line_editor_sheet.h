#pragma once

#include "features/sales/invoice/line_edit_logic.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sorvik::sales {

// The sheet that changes one invoice line; emits the changed line on
// "UPDATE ITEM". It reads and writes nothing in the backend.
class LineEditorSheet : public QWidget
{
    Q_OBJECT
public:
    LineEditorSheet(const SaleItemRow &line, const QString &businessCategory, QWidget *parent = nullptr);

    // Used by the "UPDATE ITEM" button; public so tests can press it.
    void submit();

Q_SIGNALS:
    void lineUpdated(const sorvik::sales::SaleItemRow &line);
    void closeRequested();

private:
    void pickExpiry();
    void showExpiry();

    SaleItemRow m_line;
    LineEditFields m_fields;
    QLineEdit *m_batchNo = nullptr;
    QLineEdit *m_mrp = nullptr;
    QLineEdit *m_paid = nullptr;
    QLineEdit *m_free = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_hsn = nullptr;
    QComboBox *m_gst = nullptr;
    QPushButton *m_expiry = nullptr;
};

// The GST drop-down: each rate as "5.0%".
void fillGstChoices(QComboBox *combo, Decimal current, bool zeroReadsNone = false);

} // namespace sorvik::sales
