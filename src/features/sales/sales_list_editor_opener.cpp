#include "features/sales/sales_list_editor_opener.h"

#include "features/sales/sales_list_widgets.h"
#include "shared/desktop/navigator.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::sales {

// Stands in for the invoice editor until it joins this branch: a screen that
// closes without a result.
QWidget *makeSaleEditorScreen(std::optional<QString> saleId)
{
    auto *screen = new QWidget;
    screen->setObjectName(QStringLiteral("AddSaleScreen"));
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolButton *back = nullptr;
    layout->addWidget(makeSalesTitleBar(
        saleId ? QStringLiteral("Edit Invoice") : QStringLiteral("New Invoice"), {}, &back));
    layout->addStretch(1);
    QObject::connect(back, &QToolButton::clicked, screen, [screen] { Navigator::instance().pop(screen); });
    return screen;
}

} // namespace sorvik::sales
