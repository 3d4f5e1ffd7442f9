#pragma once

#include "core/staff_permissions.h"
#include "features/placeholders/placeholder_screen.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_routes.h"

#include <QBoxLayout>
#include <QPushButton>

namespace sorvik {

// Stand-in until the real screen is built; its "New Bill" and "Import Bill"
// open the bill editor and the bill import meanwhile.
class PurchaseListScreen : public PlaceholderScreen
{
public:
    explicit PurchaseListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PurchaseListScreen"), QStringLiteral("Purchase Bills"), QString(), parent)
    {
        // The base constructor has already built the page, so returning here leaves a complete
        // screen without the buttons.
        if (!StaffPermissions::hasAccess(QStringLiteral("purchases"), QStringLiteral("create")))
            return;
        auto *newBill = new QPushButton(QStringLiteral("New Bill"), this);
        newBill->setObjectName(QStringLiteral("newBillButton"));
        connect(newBill, &QPushButton::clicked, this, [] {
            if (Navigator *navigator = Navigator::current()) {
                // A route that builds no screen gives null, and the click then does nothing.
                if (QWidget *editor = navigator->routes().build(routes::kNewPurchase))
                    navigator->push(editor);
            }
        });
        auto *importBill = new QPushButton(QStringLiteral("Import Bill"), this);
        importBill->setObjectName(QStringLiteral("importBillButton"));
        connect(importBill, &QPushButton::clicked, this, [] {
            if (Navigator *navigator = Navigator::current()) {
                if (QWidget *screen = navigator->routes().build(routes::kImportPurchase))
                    navigator->push(screen);
            }
        });
        // The layout comes from the base class as a plain QLayout, and inserting at a position
        // needs a box layout, hence the cast. Index 1 puts the row between the title bar and the
        // note, and the stretches at both ends centre the buttons.
        if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
            auto *actions = new QHBoxLayout;
            actions->addStretch(1);
            actions->addWidget(newBill);
            actions->addWidget(importBill);
            actions->addStretch(1);
            box->insertLayout(1, actions);
        }
    }
};

} // namespace sorvik

using sorvik::PurchaseListScreen;
