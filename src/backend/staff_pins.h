#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace sorvik::backend {

// What a backend that checks staff PINs itself answered.
struct StaffPinAnswer
{
    enum class Outcome { Passed, Refused, Locked, Legacy };
    Outcome outcome = Outcome::Refused;
    // Locked: how long PIN entry stays locked for the member.
    int waitSeconds = 0;
    // Legacy: the hash an older program made, which only the program can
    // check; the attempt counts as failed until moveLegacyPin() says otherwise.
    QString legacyHash = {};
};

// Staff PINs kept by the backend (the shared server): it hashes them, checks
// them under its own attempt limit per staff member, and never gives a hash
// back but a legacy one. Only for the companies the signed-in session may
// use; failures throw BackendError.
class StaffPins
{
public:
    virtual ~StaffPins() = default;

    virtual QCoro::Task<StaffPinAnswer> check(QString companyId, QString staffId, QString pin) = 0;
    // After the program checked `pin` against a legacy hash: stores it the
    // backend's way while that hash is still the member's. False when it changed.
    virtual QCoro::Task<bool> moveLegacyPin(
        QString companyId, QString staffId, QString legacyHash, QString pin)
        = 0;
    // Stores a new PIN for the member; false when there is no such member.
    virtual QCoro::Task<bool> setPin(QString companyId, QString staffId, QString pin) = 0;
};

} // namespace sorvik::backend
