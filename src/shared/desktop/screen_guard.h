#pragma once

#include <QPointer>
#include <QWidget>

namespace sorvik {

// After each co_await a screen asks this before touching itself: false once
// the widget is deleted, or once it (or a screen, dialog or sheet holding it)
// was closed by the navigator, even while its deletion is still pending. A
// screen covered by another one is still shown.
bool stillShown(const QPointer<QWidget> &widget);

// Marks a screen, dialog or sheet as closed; the navigator calls it.
void markClosed(QWidget *widget);

} // namespace sorvik

using sorvik::stillShown;
