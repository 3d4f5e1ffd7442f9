#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class ExpensesListScreen : public PlaceholderScreen
{
public:
    explicit ExpensesListScreen(QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("ExpensesListScreen"), QStringLiteral("Expenses"), QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::ExpensesListScreen;
