#pragma once

#include "features/sales/invoice/sale_detail_lines.h"
#include "shared/desktop/documents/document_detail_frame.h"

#include <QCoro/QCoroTask>

namespace sorvik::sales {

// One sales invoice: its customer, total and date and its lines. From here
// the user edits, prints or deletes it. Closes with true after a delete.
// After an edit that saved it reads the stored header and lines again, and
// prints only once the screen is up to date, so it never shows or prints
// figures the invoice no longer has.
class SaleDetailScreen : public documents::DocumentDetailFrame
{
    Q_OBJECT
public:
    explicit SaleDetailScreen(SaleDetailBill sale, QWidget *parent = nullptr);

    const SaleDetailBill &sale() const { return m_sale; }
    const SaleDetailLines &lines() const { return m_lines; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetchItems();
    QCoro::Task<void> generatePdf();
    QCoro::Task<void> deleteSale();
    QCoro::Task<void> editInvoice();

private:
    void editRequested() override { editInvoice(); }
    void deleteRequested() override { deleteSale(); }
    void pdfRequested() override { generatePdf(); }
    void linesChanged() override { showLines(); }
    void showLines();
    void showSale();

    SaleDetailBill m_sale;
    SaleDetailLines m_lines;
};

} // namespace sorvik::sales
