#include "features/sales/invoice/new_product_opener.h"

#include "shared/desktop/navigator.h"

#include <QLineEdit>
#include <QWidget>

namespace sorvik::sales {

QCoro::Task<bool> openNewProductForm(QWidget *from)
{
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return false;
    // What the user typed becomes the new product's name, so it is not typed twice.
    const auto *search = from ? from->findChild<QLineEdit *>(QStringLiteral("productSearchField")) : nullptr;
    const QString typedName = search ? search->text().trimmed() : QString();
    QWidget *screen = nav->routes().build(routes::kAddItem, typedName);
    if (!screen)
        co_return false;
    const QVariant result = co_await nav->push(screen);
    co_return result.toBool();
}

} // namespace sorvik::sales
