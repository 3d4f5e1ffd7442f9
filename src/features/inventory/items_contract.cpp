#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

bool isStillReferenced(const backend::BackendError &error)
{
    return error.code() == kStillReferencedCode;
}

TableSource tablesOf(backend::BackendClient *client)
{
    return [client](const QString &table) { return client->from(table); };
}

TableSource tablesOf(backend::Transaction *transaction)
{
    return [transaction](const QString &table) { return transaction->from(table); };
}

bool isEmptyValue(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace sorvik::inventory
