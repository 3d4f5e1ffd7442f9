#include "features/sales/invoice/new_product_opener.h"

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
    QWidget *screen = nav->routes().build(routes::kAddItem);
    if (!screen)
        co_return false;
    const QVariant result = co_await nav->push(screen);
    co_return result.toBool();
}

} // namespace sorvik::sales
