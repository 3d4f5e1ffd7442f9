#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace sorvik::backend {
class AuthClient;
}

namespace sorvik {

// What became of the reset link the program was given.
enum class RecoveryLinkOutcome { NoLink, Accepted, Refused };

// The window's words for a link that was refused (used, expired, unknown).
QString refusedLinkText();

// Start-up: restores the session saved by an earlier run, then, when the
// program was opened through a reset link, turns it into a recovery session.
// Never throws; a link that does not work is logged and changes nothing, and
// the outcome lets the window say so once it is shown.
QCoro::Task<RecoveryLinkOutcome> prepareSession(backend::AuthClient &auth, std::optional<QUrl> link);

// A link handed over later (by a second start). Never throws; false when the
// link was refused.
QCoro::Task<bool> openRecoveryLink(backend::AuthClient &auth, QUrl link);

// What became of a staff entry's link, in the words the window shows.
struct StaffLinkAnswer
{
    bool accepted = false;
    QString text;
};

// A staff entry's link, given at start or handed over by a second start:
// the signed-in account starts using the company that sent it. Never throws.
QCoro::Task<StaffLinkAnswer> openStaffLink(backend::AuthClient &auth, QUrl link);

} // namespace sorvik
