#include "backend/signed_in_user.h"

#include "backend/backend_client.h"

namespace sorvik::backend {

std::optional<AuthUser> signedInUser()
{
    if (!hasBackend())
        return std::nullopt;
    try {
        return backend().auth().currentUser();
    } catch (const BackendError &) {
        // A backend without an account service: nobody is signed in.
        return std::nullopt;
    }
}

std::optional<QString> signedInUserId()
{
    if (const std::optional<AuthUser> user = signedInUser())
        return user->id;
    return std::nullopt;
}

} // namespace sorvik::backend
