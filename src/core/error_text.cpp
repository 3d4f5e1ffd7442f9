#include "core/error_text.h"

#include "backend/backend_error.h"

namespace sorvik {

namespace {

// A failure may quote what it refused; a line on the screen never needs more.
constexpr qsizetype kMaxShownCharacters = 300;

QString cutShort(const QString &text)
{
    return text.size() <= kMaxShownCharacters ? text : text.left(kMaxShownCharacters) + QStringLiteral("…");
}

} // namespace

QString errorText(const std::exception &error)
{
    // A disk that refused the write is the owner's to mend: said in plain
    // words, without the database's code.
    if (const std::optional<QString> disk = backend::diskProblemOf(error))
        return *disk;
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return cutShort(backendError->toString());
    return cutShort(QString::fromUtf8(error.what()));
}

QString errorMessage(const std::exception &error)
{
    if (const std::optional<QString> disk = backend::diskProblemOf(error))
        return *disk;
    if (const auto *backendError = dynamic_cast<const backend::BackendError *>(&error))
        return cutShort(backendError->message());
    return cutShort(QString::fromUtf8(error.what()));
}

} // namespace sorvik
