#include "features/purchases/common/purchase_editor_parts.h"

#include "shared/desktop/navigator.h"

#include <QWidget>

namespace sorvik::purchases {

const QList<Decimal> &billTaxRates()
{
    static const QList<Decimal> rates { Decimal::fromInt(0), Decimal::fromInt(5), Decimal::fromInt(12),
        Decimal::fromInt(18), Decimal::fromInt(28) };
    return rates;
}

void closeEditorScreen(QWidget *screen, const QVariant &result)
{
    if (Navigator *nav = Navigator::current())
        nav->pop(screen, result);
}

} // namespace sorvik::purchases
