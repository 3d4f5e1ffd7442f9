#pragma once

#include "backend/query.h"
#include "features/sales/returns/sales_returns_list_logic.h"
#include "shared/desktop/documents/document_list_screen.h"

#include <QCoro/QCoroTask>

namespace sorvik::sales {

// The current company's credit notes, newest first, with a search, month
// chips and their total. Starts, edits, reprints and deletes notes from the
// icons on each row. Keeps no realtime channel: it reads again when asked
// and after the editor closes.
class SalesReturnsListScreen : public ui::DocumentListScreen
{
    Q_OBJECT
public:
    explicit SalesReturnsListScreen(QWidget *parent = nullptr);

    const backend::Records &shownNotes() const { return shownRows(); }
};

} // namespace sorvik::sales
