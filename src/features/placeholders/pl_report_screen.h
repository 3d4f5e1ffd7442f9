#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class PlReportScreen : public PlaceholderScreen
{
public:
    explicit PlReportScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PlReportScreen"), QStringLiteral("Profit & Loss"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::PlReportScreen;
