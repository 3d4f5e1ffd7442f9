#pragma once

#include "core/funds/funds_snapshot.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace sorvik {

// Where the dashboard gets the company's cash and bank balances.
using FundsBalancesReader = std::function<QCoro::Task<FundsBalances>(QString companyId)>;

// The funds service's balances for the company.
QCoro::Task<FundsBalances> readFundsBalances(QString companyId);

} // namespace sorvik
