/*
 * Picks an exception's display text by its runtime type, so a std::exception reference that is
 * really a BackendError keeps its detail.
 */
#include "features/sales/common/sale_errors.h"

#include "backend/backend_error.h"

namespace sorvik::sales {

QString errorTextOf(const std::exception &error)
{
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return backendError->toString();
    return QString::fromUtf8(error.what());
}

} // namespace sorvik::sales
