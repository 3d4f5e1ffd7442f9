#pragma once

#include "backend/query.h"
#include "features/placeholders/placeholder_screen.h"

#include <optional>

namespace sorvik {

// Stand-in until the real screen is built.
class AddExpenseScreen : public PlaceholderScreen
{
public:
    // Only the presence of a record picks the title, so even an empty record counts as an edit;
    // its contents are not kept.
    explicit AddExpenseScreen(std::optional<backend::Record> expense = std::nullopt, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("AddExpenseScreen"),
                            expense ? QStringLiteral("Edit Expense") : QStringLiteral("Record Expense"), QString(),
                            parent)
    {
    }
};

} // namespace sorvik

using sorvik::AddExpenseScreen;
