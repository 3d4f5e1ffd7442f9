#pragma once

// Stand-ins for screens that are being built in other feature folders. Each
// goes away when its real screen arrives.

#include "features/placeholders/placeholder_screen.h"

#include <optional>

namespace sorvik {

// The sales invoice editor: a new invoice without a sale id.
class AddSaleScreen : public PlaceholderScreen
{
public:
    explicit AddSaleScreen(std::optional<QString> saleId = std::nullopt, QWidget *parent = nullptr);
};

} // namespace sorvik

using sorvik::AddSaleScreen;
