#include "features/dashboard/dashboard_funds.h"

#include "core/funds/funds_service.h"

namespace sorvik {

QCoro::Task<FundsBalances> readFundsBalances(QString companyId)
{
    const FundsSnapshot snapshot = co_await FundsService::load(companyId);
    co_return FundsBalances{snapshot.cashBalance(), snapshot.bankBalance()};
}

} // namespace sorvik
