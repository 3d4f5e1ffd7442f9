#pragma once

#include <QVariant>

class QWidget;

// Pieces both purchase editors (the bill and the debit note) are built from.
namespace sorvik::purchases {

// Closes an editor screen through the navigator with `result`.
void closeEditorScreen(QWidget *screen, const QVariant &result = {});

} // namespace sorvik::purchases
