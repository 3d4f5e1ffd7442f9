#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The one check of a staff member's PIN, whichever backend runs: the shared
// server checks it with its own functions and attempt limit, the embedded
// database's stored hash is read and compared here, off the UI thread. A PIN
// kept the old way is stored anew at its next match. No caller sees a hash.
namespace sorvik::staff {

struct PinSignIn
{
    enum class Outcome { Passed, Refused, Locked };
    Outcome outcome = Outcome::Refused;
    // Locked: whole seconds until the backend takes PINs for the member again.
    int waitSeconds = 0;
};

// True when the backend keeps the limit on wrong PINs itself (the shared
// server); with the embedded database the PIN screen keeps it on the machine.
bool backendLimitsPinAttempts();

// Checks `pin` for the member `staffId` of the company. A member of another
// company, or none, is refused.
QCoro::Task<PinSignIn> signInWithPin(QString companyId, QString staffId, QString pin);

} // namespace sorvik::staff
