#include "core/error_text.h"

#include "backend/backend_error.h"

namespace sorvik {

QString errorText(const std::exception &error)
{
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return backendError->toString();
    return QString::fromUtf8(error.what());
}

QString errorMessage(const std::exception &error)
{
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return backendError->message();
    return QString::fromUtf8(error.what());
}

} // namespace sorvik
