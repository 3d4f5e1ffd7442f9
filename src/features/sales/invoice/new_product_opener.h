#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace sorvik::sales {

// Opens the add-product form with the name typed in `from` (the item
// selector's search field) filled in; true when a product was created.
QCoro::Task<bool> openNewProductForm(QWidget *from);

} // namespace sorvik::sales
