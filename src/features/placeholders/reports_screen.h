#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class ReportsScreen : public PlaceholderScreen
{
public:
    explicit ReportsScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("ReportsScreen"), QStringLiteral("Reports"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::ReportsScreen;
