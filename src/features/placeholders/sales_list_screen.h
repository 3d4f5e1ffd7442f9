#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class SalesListScreen : public PlaceholderScreen
{
public:
    explicit SalesListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("SalesListScreen"), QStringLiteral("Sales History"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::SalesListScreen;
