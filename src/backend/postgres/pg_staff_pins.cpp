/*
 * Checks, moves and sets staff PINs by calling one server function per request through the runner,
 * then reads the answer from the first row's text. A check answered as legacy carries the old
 * hash; once the program has found the PIN right, moveLegacyPin takes that same hash back. No
 * hashing happens here.
 */
#include "backend/postgres/pg_staff_pins.h"

namespace sorvik::backend::postgres {

namespace {

std::optional<QByteArray> pinParam(const QString &value)
{
    return value.toUtf8();
}

} // namespace

PgStaffPins::PgStaffPins(Runner run)
    : m_run(std::move(run))
{
}

QCoro::Task<StaffPinAnswer> PgStaffPins::check(QString companyId, QString staffId, QString pin)
{
    const QString sql = QStringLiteral(
        "SELECT outcome, legacy_hash, wait_seconds FROM sorvik_staff_pin_sign_in($1, $2, $3)");
    PgParams params { pinParam(companyId), pinParam(staffId), pinParam(pin) };
    const PgResult result = co_await m_run(sql, params);
    StaffPinAnswer answer;
    const QString outcome = result.text(0, 0);
    // 'refused' has no branch, so it keeps the outcome a new StaffPinAnswer starts with.
    if (outcome == QLatin1String("passed"))
        answer.outcome = StaffPinAnswer::Outcome::Passed;
    else if (outcome == QLatin1String("locked"))
        answer.outcome = StaffPinAnswer::Outcome::Locked;
    else if (outcome == QLatin1String("legacy"))
        answer.outcome = StaffPinAnswer::Outcome::Legacy;
    answer.legacyHash = result.text(0, 1);
    answer.waitSeconds = result.text(0, 2).toInt();
    co_return answer;
}

QCoro::Task<bool> PgStaffPins::moveLegacyPin(
    QString companyId, QString staffId, QString legacyHash, QString pin)
{
    const QString sql = QStringLiteral("SELECT sorvik_move_staff_pin($1, $2, $3, $4)");
    PgParams params { pinParam(companyId), pinParam(staffId), pinParam(legacyHash), pinParam(pin) };
    const PgResult result = co_await m_run(sql, params);
    // Also false when the stored hash has changed since the check.
    co_return result.text(0, 0) == QLatin1String("t");
}

QCoro::Task<bool> PgStaffPins::setPin(QString companyId, QString staffId, QString pin)
{
    const QString sql = QStringLiteral("SELECT sorvik_set_staff_pin($1, $2, $3)");
    PgParams params { pinParam(companyId), pinParam(staffId), pinParam(pin) };
    const PgResult result = co_await m_run(sql, params);
    // False means no such member in a company the session owns; a PIN that is not four digits
    // raises 23514 on the server instead.
    co_return result.text(0, 0) == QLatin1String("t");
}

} // namespace sorvik::backend::postgres
