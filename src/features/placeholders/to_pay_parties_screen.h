#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class ToPayPartiesScreen : public PlaceholderScreen
{
public:
    explicit ToPayPartiesScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("ToPayPartiesScreen"), QStringLiteral("To Pay"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::ToPayPartiesScreen;
