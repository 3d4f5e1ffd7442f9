/*
 * Adapts FundsService::balances to the FundsBalancesReader signature, adding no logic or error
 * handling.
 */
#include "features/dashboard/dashboard_funds.h"

#include "core/funds/funds_service.h"

namespace sorvik {

QCoro::Task<FundsBalances> readFundsBalances(QString companyId)
{
    co_return co_await FundsService::balances(companyId);
}

} // namespace sorvik
