#pragma once

#include "features/placeholders/placeholder_screen.h"

namespace sorvik {

// Stand-in until the real screen is built.
class PaymentsListScreen : public PlaceholderScreen
{
public:
    explicit PaymentsListScreen(bool pendingOnly, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("PaymentsListScreen"),
                            pendingOnly ? QStringLiteral("Pending Payments") : QStringLiteral("Payment History"),
                            QString(), parent)
        , m_pendingOnly(pendingOnly)
    {
    }

    // Lets the opener's choice be read back; it is fixed at construction and filters nothing here.
    bool pendingOnly() const { return m_pendingOnly; }

private:
    bool m_pendingOnly;
};

} // namespace sorvik

using sorvik::PaymentsListScreen;
