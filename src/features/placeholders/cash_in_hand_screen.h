#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class CashInHandScreen : public PlaceholderScreen
{
public:
    explicit CashInHandScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("CashInHandScreen"), QStringLiteral("Business Funds"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::CashInHandScreen;
