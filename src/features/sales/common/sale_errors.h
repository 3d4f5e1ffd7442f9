#pragma once

#include <QString>

#include <exception>

namespace sorvik::sales {

// The text shown after "Error: " and logged: a backend error's full text,
// else the exception's own message.
QString errorTextOf(const std::exception &error);

} // namespace sorvik::sales
