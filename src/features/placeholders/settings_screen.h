#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class SettingsScreen : public PlaceholderScreen
{
public:
    explicit SettingsScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("SettingsScreen"), QStringLiteral("Settings"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::SettingsScreen;
