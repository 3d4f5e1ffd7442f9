#pragma once

#include <QString>

#include <exception>

namespace sorvik {

// The text shown after "Error: " and logged for a caught failure: a disk
// that refused the write in plain words (backend::diskProblemOf), else a
// backend error's full text (message, details, hint), else the exception's
// message.
QString errorText(const std::exception &error);
// Only the message of a backend error (what a short status line shows),
// else the exception's message. Both cut a long text short.
QString errorMessage(const std::exception &error);

} // namespace sorvik
