#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace sorvik::sales {

// Opens the add-product form; true when a product was created.
QCoro::Task<bool> openNewProductForm(QWidget *from);

} // namespace sorvik::sales
