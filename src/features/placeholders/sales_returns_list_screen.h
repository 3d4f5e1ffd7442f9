#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class SalesReturnsListScreen : public PlaceholderScreen
{
public:
    explicit SalesReturnsListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("SalesReturnsListScreen"), QStringLiteral("Sales Returns"), QStringLiteral("Credit Notes"), parent)
    {
    }
};

} // namespace sorvik

using sorvik::SalesReturnsListScreen;
