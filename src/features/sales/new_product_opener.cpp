#include "features/sales/new_product_opener.h"

#include <QWidget>

namespace sorvik::sales {

// The product form lives with the inventory screens, which are not part of
// the program yet: nothing is created.
QCoro::Task<bool> openNewProductForm(QWidget *from)
{
    Q_UNUSED(from);
    co_return false;
}

} // namespace sorvik::sales
