#include "features/dashboard/dashboard_funds.h"

namespace sorvik {

QCoro::Task<FundsBalances> readFundsBalances(QString companyId)
{
    // Wired to FundsService::load() once the funds service is in place.
    Q_UNUSED(companyId);
    co_return FundsBalances{};
}

} // namespace sorvik
