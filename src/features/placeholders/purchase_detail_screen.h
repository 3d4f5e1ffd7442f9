#pragma once

#include "backend/query.h"
#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built; opened with the bill's row.
class PurchaseDetailScreen : public PlaceholderScreen
{
public:
    explicit PurchaseDetailScreen(const backend::Record &purchase, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PurchaseDetailScreen"),
                            QStringLiteral("Bill #") + purchase.value(QStringLiteral("bill_number")).toString(),
                            QString(), parent)
    {
    }
};

} // namespace sorvik

using sorvik::PurchaseDetailScreen;
