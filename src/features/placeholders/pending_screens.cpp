#include "features/placeholders/pending_screens.h"

namespace sorvik {

PinLoginScreen::PinLoginScreen(bool isSwitchingUser, QWidget *parent)
    : PlaceholderScreen(QStringLiteral("PinLoginScreen"), QStringLiteral("Who is logging in today?"), QString(),
                        parent)
    , m_isSwitchingUser(isSwitchingUser)
{
}

ProductsListScreen::ProductsListScreen(QWidget *parent)
    : PlaceholderScreen(QStringLiteral("ProductsListScreen"), QStringLiteral("Inventory"), QString(), parent)
{
}

AddItemScreen::AddItemScreen(QWidget *parent)
    : PlaceholderScreen(QStringLiteral("AddItemScreen"), QStringLiteral("Add Product"), QString(), parent)
{
}

PartiesScreen::PartiesScreen(QWidget *parent)
    : PlaceholderScreen(QStringLiteral("PartiesScreen"), QStringLiteral("Parties Management"), QString(), parent)
{
}

AddSaleScreen::AddSaleScreen(std::optional<QString> saleId, QWidget *parent)
    : PlaceholderScreen(QStringLiteral("AddSaleScreen"),
                        saleId ? QStringLiteral("Edit Invoice") : QStringLiteral("New Sale Invoice"), QString(), parent)
{
}

} // namespace sorvik
