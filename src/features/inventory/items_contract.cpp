/*
 * Small tests on backend errors and cell values, shared by the item code.
 */
#include "features/inventory/items_contract.h"

namespace sorvik::inventory {

bool isStillReferenced(const backend::BackendError &error)
{
    return error.code() == kStillReferencedCode;
}

// A column absent from the row and a stored null both count; an empty string or 0 does not.
bool isEmptyValue(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace sorvik::inventory
