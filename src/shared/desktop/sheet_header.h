#pragma once

#include <QString>

class QHBoxLayout;
class QWidget;

namespace sorvik::ui {

// A sheet's title with a close button ("closeSheetButton") at its right
// that closes `sheet` without a result.
QHBoxLayout *makeSheetHeader(QWidget *sheet, const QString &title);

} // namespace sorvik::ui
