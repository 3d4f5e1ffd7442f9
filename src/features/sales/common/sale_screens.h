#pragma once

#include "backend/query.h"

#include <QString>

#include <optional>

class QWidget;

// The invoice's screens, for the folders that may not include invoice/ (the
// sales list); invoice/sale_screens.cpp builds them.
namespace sorvik::sales {

// The invoice editor for a new invoice (no id) or a stored one.
QWidget *makeSaleEditorScreen(std::optional<QString> saleId);

// The invoice detail of a stored invoice row.
QWidget *makeSaleDetailScreen(backend::Record sale);

} // namespace sorvik::sales
