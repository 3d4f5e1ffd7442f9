#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <optional>

namespace sorvik::backend {
class AuthClient;
}

namespace sorvik {

// Start-up: restores the session saved by an earlier run, then, when the
// program was opened through a reset link, turns it into a recovery session.
// Never throws; a link that does not work is logged and changes nothing.
QCoro::Task<> prepareSession(backend::AuthClient &auth, std::optional<QUrl> link);

// A link handed over later (by a second start). Never throws.
QCoro::Task<> openRecoveryLink(backend::AuthClient &auth, QUrl link);

} // namespace sorvik
