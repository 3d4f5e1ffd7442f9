#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class PartyStatementScreen : public PlaceholderScreen
{
public:
    explicit PartyStatementScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PartyStatementScreen"), QStringLiteral("Party Statement"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::PartyStatementScreen;
