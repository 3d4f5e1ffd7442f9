#pragma once

#include "backend/query.h"
#include "features/purchases/detail/purchase_detail_data.h"
#include "shared/desktop/documents/document_detail_frame.h"

#include <QCoro/QCoroTask>

namespace sorvik::purchases {

// One purchase bill with its lines, and three actions on it: edit it in
// the bill editor (then the stored bill is read again and only that is
// shown), export it as a PDF, and delete it with its batches, the items
// nothing else names, the stock and the supplier's balance. Closes with
// true after a delete.
class PurchaseDetailScreen : public documents::DocumentDetailFrame
{
    Q_OBJECT
public:
    explicit PurchaseDetailScreen(PurchaseDetailBill purchase, QWidget *parent = nullptr);

    const PurchaseDetailBill &purchase() const { return m_purchase; }
    const PurchaseDetailLines &lines() const { return m_lines; }

    // The screen's actions, public for tests that drive them.
    QCoro::Task<void> fetchItems();
    QCoro::Task<void> editBill();
    QCoro::Task<void> deletePurchase();
    QCoro::Task<void> generatePdf();

private:
    void editRequested() override { editBill(); }
    void deleteRequested() override { deletePurchase(); }
    void pdfRequested() override { generatePdf(); }
    void linesChanged() override { showLines(); }
    void showPurchase();
    void showLines();
    void showFigures();

    PurchaseDetailBill m_purchase;
    PurchaseDetailLines m_lines;
};

} // namespace sorvik::purchases
