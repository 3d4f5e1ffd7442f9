#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_list_logic.h"
#include "shared/desktop/documents/document_list_screen.h"

#include <QCoro/QCoroTask>

namespace sorvik::purchases {

// The company's debit notes, newest first, with a search over number and
// supplier, month chips (a month of any year), the total and count of the
// notes kept (from the backend's aggregates), and per note its edit,
// reprint and delete from its options. Reads a window of notes at a time.
class PurchaseReturnsListScreen : public ui::DocumentListScreen
{
    Q_OBJECT
public:
    explicit PurchaseReturnsListScreen(QWidget *parent = nullptr);

private:
    // The note's actions in a sheet of their own; the kit's options sheet is a bill's.
    QCoro::Task<void> showNoteOptions(backend::Record note);
};

} // namespace sorvik::purchases
