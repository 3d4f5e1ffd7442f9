#include "features/sales/invoice/new_product_opener.h"

#include "features/inventory/add_item_screen.h"
#include "shared/desktop/navigator.h"

#include <QWidget>

namespace sorvik::sales {

QCoro::Task<bool> openNewProductForm(QWidget *from)
{
    Q_UNUSED(from);
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return false;
    // The typed name is not passed on: the form starts empty.
    auto *screen = new AddItemScreen;
    const QVariant result = co_await nav->push(screen);
    co_return result.toBool();
}

} // namespace sorvik::sales
