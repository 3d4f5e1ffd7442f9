#pragma once

#include "backend/postgres/pg_connection.h"
#include "backend/staff_pins.h"

#include <functional>

namespace sorvik::backend::postgres {

// The staff PINs on the shop's server, through its PIN functions
// (pg_staff_pin_functions.h), on the connection and in the transaction
// `run` sends its statements with.
class PgStaffPins : public StaffPins
{
public:
    using Runner = std::function<QCoro::Task<PgResult>(QString sql, PgParams params)>;

    explicit PgStaffPins(Runner run);

    QCoro::Task<StaffPinAnswer> check(QString companyId, QString staffId, QString pin) override;
    QCoro::Task<bool> moveLegacyPin(
        QString companyId, QString staffId, QString legacyHash, QString pin) override;
    QCoro::Task<bool> setPin(QString companyId, QString staffId, QString pin) override;

private:
    Runner m_run;
};

} // namespace sorvik::backend::postgres
