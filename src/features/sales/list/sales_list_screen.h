#pragma once

#include "backend/query.h"
#include "features/sales/list/sales_list_logic.h"
#include "shared/desktop/documents/document_list_screen.h"

#include <QString>

#include <QCoro/QCoroTask>

class QLabel;

namespace sorvik::sales {

// The current company's sales invoices of a chosen period, newest first,
// with a search, the count and total shown, and per invoice the options to
// view (and print) or delete it. Kept current through a realtime channel.
// Reads a page of invoices at a time as the list scrolls; the count and the
// total come from the backend's aggregates.
class SalesListScreen : public ui::DocumentListScreen
{
    Q_OBJECT
public:
    explicit SalesListScreen(QWidget *parent = nullptr);

    const backend::Records &fetchedRows() const { return shownRows(); }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> fetchSales() { return fetch(); }
    static QString formatMoney(const QJsonValue &value);
    QCoro::Task<void> showSaleOptions(backend::Record row) { return showOptions(std::move(row)); }
    QCoro::Task<void> deleteSale(backend::Record row) { return deleteRow(std::move(row)); }
    QCoro::Task<void> openNewInvoice() { return openNew(); }

Q_SIGNALS:
    // After each fetch has answered (tests wait for it).
    void salesFetched();

protected:
    void showSummary() override;

private:
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_badge = nullptr;
};

} // namespace sorvik::sales
