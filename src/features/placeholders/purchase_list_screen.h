#pragma once

#include "core/staff_permissions.h"
#include "features/placeholders/placeholder_screen.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_routes.h"

#include <QBoxLayout>
#include <QPushButton>

namespace sorvik {

// Stand-in until the real screen is built; its "New Bill" opens the bill
// editor meanwhile.
class PurchaseListScreen : public PlaceholderScreen
{
public:
    explicit PurchaseListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PurchaseListScreen"), QStringLiteral("Purchase Bills"), QString(), parent)
    {
        if (!StaffPermissions::hasAccess(QStringLiteral("purchases"), QStringLiteral("create")))
            return;
        auto *newBill = new QPushButton(QStringLiteral("New Bill"), this);
        newBill->setObjectName(QStringLiteral("newBillButton"));
        connect(newBill, &QPushButton::clicked, this, [] {
            if (Navigator *navigator = Navigator::current()) {
                if (QWidget *editor = navigator->routes().build(routes::kNewPurchase))
                    navigator->push(editor);
            }
        });
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->insertWidget(1, newBill, 0, Qt::AlignHCenter);
    }
};

} // namespace sorvik

using sorvik::PurchaseListScreen;
