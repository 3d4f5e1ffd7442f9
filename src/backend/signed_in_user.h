#pragma once

#include "backend/auth_client.h"

#include <QString>

#include <optional>

namespace sorvik::backend {

// The account signed in now; none without a backend, an account service or a
// session. Rows a screen writes record its id when there is one.
std::optional<AuthUser> signedInUser();
std::optional<QString> signedInUserId();

} // namespace sorvik::backend
