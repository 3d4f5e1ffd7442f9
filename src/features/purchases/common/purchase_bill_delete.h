#pragma once

#include "backend/query.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

// The one purchase-bill delete of the list and the detail: the kind's delete
// (core/documents) in one transaction. The bill's lines give their stock
// back, its batches and the bill go, each item then holds the sum of the
// batches it has left, and the supplier's balance moves back by the stored
// signed total. A batch already used on a sale or a note makes the backend
// refuse: nothing changes.
namespace sorvik::purchases {

enum class PurchaseDeleteFrom {
    List,
    Detail, // also removes the bill's items that nothing names any more
};

// Throws BackendError; a bill already deleted elsewhere reverses nothing.
QCoro::Task<void> deletePurchaseBill(backend::Record bill, PurchaseDeleteFrom from);

// What the screens show after "Error: " or "Error deleting purchase: ": the
// refusal of a bill already gone reads "Exception: " and the message.
QString purchaseDeleteFailureText(const std::exception &error);

} // namespace sorvik::purchases
