#pragma once

#include "backend/query.h"

#include <QCoro/QCoroTask>

// The product list's rows; deleting and restoring products is core/items.
namespace sorvik::inventory {

// The company's items, as the product list requests them (name descending,
// missing names last); the list sorts them itself.
QCoro::Task<backend::Records> fetchCompanyItems(QString companyId);

} // namespace sorvik::inventory
