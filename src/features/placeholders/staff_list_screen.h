#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class StaffListScreen : public PlaceholderScreen
{
public:
    explicit StaffListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("StaffListScreen"), QStringLiteral("Staff Management"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::StaffListScreen;
