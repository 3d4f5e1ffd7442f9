#pragma once

#include "features/inventory/product_bulk_edit.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The dialogs and the sheet of the product list's bulk edits.
namespace sorvik::inventory {

// The setter's input dialog; the typed text when its confirm button closed
// it, nothing otherwise.
QCoro::Task<std::optional<QString>> askBulkValue(BulkSetterKind kind, int count);

// The preview; true only when "Apply" closed it.
QCoro::Task<bool> confirmBulkPreview(QString title, QString text, QStringList lines);

// The "More" sheet: "Set GST", "Set HSN", "Set MRP", "Set Minimum Stock".
QCoro::Task<std::optional<BulkSetterKind>> showBulkActionsSheet();

} // namespace sorvik::inventory
