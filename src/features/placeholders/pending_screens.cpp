#include "features/placeholders/pending_screens.h"

namespace sorvik {

AddSaleScreen::AddSaleScreen(std::optional<QString> saleId, QWidget *parent)
    : PlaceholderScreen(QStringLiteral("AddSaleScreen"),
                        saleId ? QStringLiteral("Edit Invoice") : QStringLiteral("New Sale Invoice"), QString(), parent)
{
}

} // namespace sorvik
