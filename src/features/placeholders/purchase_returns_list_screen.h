#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class PurchaseReturnsListScreen : public PlaceholderScreen
{
public:
    explicit PurchaseReturnsListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PurchaseReturnsListScreen"), QStringLiteral("Purchase Returns"), QStringLiteral("Debit Notes"), parent)
    {
    }
};

} // namespace sorvik

using sorvik::PurchaseReturnsListScreen;
