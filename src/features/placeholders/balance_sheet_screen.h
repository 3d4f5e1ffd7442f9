#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class BalanceSheetScreen : public PlaceholderScreen
{
public:
    explicit BalanceSheetScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("BalanceSheetScreen"), QStringLiteral("Balance Sheet"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::BalanceSheetScreen;
