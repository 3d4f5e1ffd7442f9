#pragma once

#include "backend/query.h"
#include "features/sales/list/sales_list_logic.h"
#include "shared/desktop/documents/document_list_screen.h"

#include <QString>

#include <QCoro/QCoroTask>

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
};

} // namespace sorvik::sales
