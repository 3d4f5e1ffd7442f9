#pragma once

class QTableView;

namespace sorvik::ui {

// Columns as wide as their contents and headers (measured over the first
// thousand rows); width the view has to spare is shared out among them, so
// no column is cut while another stretches across the page. Kept up as the
// model resets or the view is resized; the user can still drag a column.
void fitColumnsToContents(QTableView *table);

} // namespace sorvik::ui
