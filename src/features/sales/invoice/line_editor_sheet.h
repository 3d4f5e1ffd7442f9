#pragma once

#include "features/sales/invoice/line_edit_logic.h"
#include "shared/desktop/documents/line_figure_fields.h"

#include <QWidget>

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
    documents::LineFigureFields m_figures;
    QPushButton *m_expiry = nullptr;
};

} // namespace sorvik::sales
