#pragma once

// Stand-ins for screens that are being built in other feature folders. Each
// goes away when its real screen arrives.

#include "features/placeholders/placeholder_screen.h"

#include <optional>

namespace sorvik {

// The staff PIN sign-in.
class PinLoginScreen : public PlaceholderScreen
{
public:
    explicit PinLoginScreen(bool isSwitchingUser, QWidget *parent = nullptr);
    bool isSwitchingUser() const { return m_isSwitchingUser; }

private:
    bool m_isSwitchingUser;
};

class ProductsListScreen : public PlaceholderScreen
{
public:
    explicit ProductsListScreen(QWidget *parent = nullptr);
};

class AddItemScreen : public PlaceholderScreen
{
public:
    explicit AddItemScreen(QWidget *parent = nullptr);
};

class PartiesScreen : public PlaceholderScreen
{
public:
    explicit PartiesScreen(QWidget *parent = nullptr);
};

// The sales invoice editor: a new invoice without a sale id.
class AddSaleScreen : public PlaceholderScreen
{
public:
    explicit AddSaleScreen(std::optional<QString> saleId = std::nullopt, QWidget *parent = nullptr);
};

} // namespace sorvik

using sorvik::AddItemScreen;
using sorvik::AddSaleScreen;
using sorvik::PartiesScreen;
using sorvik::PinLoginScreen;
using sorvik::ProductsListScreen;
