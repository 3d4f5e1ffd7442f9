/*
 * Checks a staff PIN along one of two paths, chosen at each call by whether the backend offers
 * staffPins(). If it does, the backend answers, and only a legacy hash is compared here and then
 * moved over to it. If not, the stored value is read, compared here and, when the check asks for
 * it, rewritten through rehashLegacyPin().
 */
#include "core/staff/staff_pin_sign_in.h"

#include "backend/backend_client.h"
#include "backend/schema/company_columns.h"
#include "backend/staff_pins.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/pin/pin_hasher.h"
#include "core/staff/staff_writes.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace sorvik::staff {

namespace {

using Users = backend::columns::CompanyUsers;

// Hashing takes a few hundred milliseconds: keep it off the UI thread.
// (g++ 12 destroys temporaries of a co_await expression twice: keep them out.)
QCoro::Task<pin::PinCheck> comparedOffThread(QString pin, QString stored)
{
    QFuture<pin::PinCheck> checking = QtConcurrent::run(&pin::verifyPin, pin, stored);
    co_return co_await checking;
}

QCoro::Task<PinSignIn> checkedHere(QString companyId, QString staffId, QString pin)
{
    auto reading = backend::backend()
                       .from(Users::table)
                       .select(Users::pin)
                       .eq(Users::id, staffId)
                       .eq(Users::companyId, companyId)
                       .maybeSingle();
    const std::optional<backend::Record> row = co_await reading;
    // An unknown member gives the same answer as a wrong PIN, so the caller cannot tell the two
    // apart.
    if (!row)
        co_return PinSignIn {};
    const QJsonValue storedValue = row->value(Users::pin);
    const QString stored = storedValue.isString() ? storedValue.toString() : QString();
    auto comparing = comparedOffThread(pin, stored);
    const pin::PinCheck check = co_await comparing;
    if (!check.matches)
        co_return PinSignIn {};
    if (check.needsRehash) {
        // The PIN has already matched, so a failed rewrite must not turn into a refusal. That
        // includes the StaffNotStored thrown when the row stopped holding `stored` in the
        // meantime.
        try {
            auto storing = rehashLegacyPin(staffId, companyId, pin, stored);
            co_await storing;
        } catch (const std::exception &error) {
            // The sign-in stands; the next one tries again.
            logError(QStringLiteral("Error storing the staff PIN hashed: "), errorText(error));
        }
    }
    co_return PinSignIn { PinSignIn::Outcome::Passed };
}

QCoro::Task<PinSignIn> checkedOnBackend(
    backend::StaffPins *pins, QString companyId, QString staffId, QString pin)
{
    using Outcome = backend::StaffPinAnswer::Outcome;
    // Twice at most: a legacy hash another machine moved over meanwhile is
    // checked again the backend's way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto checking = pins->check(companyId, staffId, pin);
        const backend::StaffPinAnswer answer = co_await checking;
        switch (answer.outcome) {
        case Outcome::Passed:
            co_return PinSignIn { PinSignIn::Outcome::Passed };
        case Outcome::Refused:
            co_return PinSignIn {};
        case Outcome::Locked:
            co_return PinSignIn { PinSignIn::Outcome::Locked, answer.waitSeconds };
        // Leaves the switch only, not the loop: the comparison below follows.
        case Outcome::Legacy:
            break;
        }
        auto comparing = comparedOffThread(pin, answer.legacyHash);
        const pin::PinCheck check = co_await comparing;
        if (!check.matches)
            co_return PinSignIn {};
        auto moving = pins->moveLegacyPin(companyId, staffId, answer.legacyHash, pin);
        const bool moved = co_await moving;
        // A move that was not made leads to the second round. For example, round one answers
        // Legacy and the move gives false; round two asks again and gets Passed, Refused or Locked
        // if the backend now holds the PIN itself.
        if (moved)
            co_return PinSignIn { PinSignIn::Outcome::Passed };
    }
    // Reached when both rounds answered Legacy and neither move was made: a match found here alone
    // does not sign anyone in.
    co_return PinSignIn {};
}

} // namespace

bool backendLimitsPinAttempts()
{
    // The same test signInWithPin() branches on, so the screen and the check agree on who keeps
    // the limit.
    return backend::backend().staffPins() != nullptr;
}

QCoro::Task<PinSignIn> signInWithPin(QString companyId, QString staffId, QString pin)
{
    if (backend::StaffPins *pins = backend::backend().staffPins()) {
        auto checking = checkedOnBackend(pins, companyId, staffId, pin);
        co_return co_await checking;
    }
    auto checking = checkedHere(companyId, staffId, pin);
    co_return co_await checking;
}

} // namespace sorvik::staff
