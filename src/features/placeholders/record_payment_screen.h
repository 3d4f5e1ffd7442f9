#pragma once

#include "features/placeholders/placeholder_screen.h"

#include <optional>

namespace sorvik {

// Stand-in until the real screen is built.
class RecordPaymentScreen : public PlaceholderScreen
{
public:
    // The id only picks the title and is not kept. Even an empty string counts as present and
    // gives "Edit Payment".
    explicit RecordPaymentScreen(std::optional<QString> paymentId = std::nullopt, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("RecordPaymentScreen"),
                            paymentId ? QStringLiteral("Edit Payment") : QStringLiteral("Record Payment"), QString(),
                            parent)
    {
    }
};

} // namespace sorvik

using sorvik::RecordPaymentScreen;
