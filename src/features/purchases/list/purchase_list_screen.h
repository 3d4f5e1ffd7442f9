#pragma once

#include "backend/query.h"
#include "features/purchases/list/purchase_list_logic.h"
#include "shared/desktop/documents/document_list_screen.h"

#include <QString>

#include <QCoro/QCoroTask>

class QLabel;

namespace sorvik::purchases {

// The current company's purchase bills of a chosen period, newest first,
// with a search over bill number and supplier, the count and total of the
// bills it keeps, and per bill its details or its delete. Reads a window of
// bills at a time; the count and total come from the backend's aggregates.
// Kept current through a realtime channel.
class PurchaseListScreen : public ui::DocumentListScreen
{
    Q_OBJECT
public:
    explicit PurchaseListScreen(QWidget *parent = nullptr);

protected:
    void showSummary() override;

private:
    QCoro::Task<void> openImport();

    QWidget *m_summaryRow = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace sorvik::purchases
