#pragma once

#include "backend/query.h"
#include "core/records/sale_bill.h"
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
    // `sale`: the stored `sale_bills` row with `parties(party_name)`.
    explicit SaleDetailScreen(backend::Record sale, QWidget *parent = nullptr);

    // The stored row as read (with the customer's name), and its header.
    const backend::Record &sale() const { return m_sale; }
    const records::SaleBill &bill() const { return m_bill; }
    const backend::Records &lines() const { return m_lines; }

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
    void showHeader();
    void takeHeader(backend::Record stored);

    backend::Record m_sale;
    records::SaleBill m_bill; // m_sale's header
    backend::Records m_lines;
};

} // namespace sorvik::sales
