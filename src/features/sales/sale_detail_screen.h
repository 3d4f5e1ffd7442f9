#pragma once

#include "backend/query.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace sorvik::sales {

// One sales invoice: its customer, total and date and its lines. From here
// the user edits, prints or deletes it. Closes with true after a delete. The
// header and the document always use the record it was opened with.
class SaleDetailScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SaleDetailScreen(backend::Record sale, QWidget *parent = nullptr);

    const backend::Record &sale() const { return m_sale; }
    const backend::Records &lines() const { return m_lines; }
    bool loading() const { return m_loading; }

    // The screen's actions, public for tests that drive it.
    QCoro::Task<void> _fetchItems();
    QCoro::Task<void> _generatePdf();
    QCoro::Task<void> _deleteSale();
    QCoro::Task<void> _editInvoice();

Q_SIGNALS:
    void itemsFetched();

private:
    void _showLines();

    backend::Record m_sale;
    backend::Records m_lines;
    bool m_loading = true;

    QStackedWidget *m_body = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
};

} // namespace sorvik::sales
