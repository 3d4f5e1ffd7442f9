#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class PurchaseListScreen : public PlaceholderScreen
{
public:
    explicit PurchaseListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PurchaseListScreen"), QStringLiteral("Purchase Bills"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::PurchaseListScreen;
