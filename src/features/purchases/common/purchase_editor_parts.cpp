#include "features/purchases/common/purchase_editor_parts.h"

#include "core/number_format.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace sorvik::purchases {

const QList<Decimal> &billTaxRates()
{
    static const QList<Decimal> rates { Decimal::fromInt(0), Decimal::fromInt(5), Decimal::fromInt(12),
        Decimal::fromInt(18), Decimal::fromInt(28) };
    return rates;
}

QWidget *makeTotalRow(QWidget *parent, const QString &label, Money amount, bool isNegative)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(ui::coloured(label, ui::kGrey, false, row), 1);
    auto *value = ui::coloured((isNegative ? QStringLiteral("-") : QString()) + fmt::rupees2(amount.abs()),
        isNegative ? ui::kGreen : ui::kDark, false, row);
    value->setObjectName(QStringLiteral("calc:") + label);
    layout->addWidget(value);
    return row;
}

void clearEditorLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout *inner = item->layout())
            clearEditorLayout(inner);
        delete item;
    }
}

void closeEditorScreen(QWidget *screen, const QVariant &result)
{
    if (Navigator *nav = Navigator::current())
        nav->pop(screen, result);
}

} // namespace sorvik::purchases
