/*
 * Shows one item in a bottom sheet with the actions its caller permits, and reports which one was
 * picked. A button closes the sheet with its option as an int, which the waiting coroutine turns
 * back into a ProductOption. The sheet only reports the choice; editing or deleting is left to the
 * caller.
 */
#include "features/inventory/product_options_sheet.h"

#include "features/inventory/product_row_card.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::inventory {

QCoro::Task<ProductOption> showProductOptions(
    backend::Record item, QString businessCategory, bool canEdit, bool canDelete)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("productOptionsSheet"));
    sheet->setMinimumWidth(360);

    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(buildProductSummary(productRowView(item, businessCategory), sheet));
    auto *caption = new QLabel(QStringLiteral("OPTIONS"), sheet);
    theme::setRole(caption, "productOptionsSheetCaption");
    layout->addWidget(caption);

    // Used only before the wait, so it may capture the locals by reference; the click handler runs
    // later and copies what it needs.
    auto addAction = [&](const QString &text, const QString &name, ProductOption option, const char *role) {
        auto *button = new QPushButton(text, sheet);
        button->setObjectName(name);
        theme::setRole(button, role);
        QObject::connect(button, &QPushButton::clicked, sheet,
            [sheet, option] { Navigator::instance().pop(sheet, int(option)); });
        layout->addWidget(button);
    };
    if (canEdit)
        addAction(QStringLiteral("Edit Item"), QStringLiteral("editItemAction"), ProductOption::Edit,
            "productOptionAction");
    if (canDelete)
        addAction(QStringLiteral("Delete Item"), QStringLiteral("deleteItemAction"), ProductOption::Delete,
            "productOptionDelete");
    layout->addStretch();

    const QVariant result = co_await Navigator::instance().showBottomSheet(sheet);
    // An invalid result means no button was pressed and becomes None; otherwise 1 is Edit and 2 is
    // Delete, following the enum's order.
    if (result.isValid())
        co_return ProductOption(result.toInt());
    co_return ProductOption::None;
}

} // namespace sorvik::inventory
