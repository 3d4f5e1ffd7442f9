#pragma once

#include "shared/desktop/app_theme.h"

namespace sorvik::sales {

// Credit notes' coral red, on their buttons and spinners.
inline constexpr QColor kCreditNoteAccent = theme::redCoral;

} // namespace sorvik::sales
