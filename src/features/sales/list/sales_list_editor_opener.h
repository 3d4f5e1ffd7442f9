#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace sorvik::sales {

// The invoice editor for a new invoice (no id) or a stored one; the sales
// list and the invoice detail open it through here.
QWidget *makeSaleEditorScreen(std::optional<QString> saleId);

} // namespace sorvik::sales
