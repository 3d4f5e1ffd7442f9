#pragma once

#include <QPointer>
#include <QWidget>

#include <type_traits>

namespace sorvik {

// After each co_await a screen asks this before touching itself: false once
// the widget is deleted, or once it (or a screen, dialog or sheet holding it)
// was closed by the navigator, even while its deletion is still pending. A
// screen covered by another one is still shown.
bool stillShown(const QPointer<QWidget> &widget);

// The same for a guard of a screen's own type (QPointer<SalesListScreen>).
template <typename T>
requires std::is_base_of_v<QWidget, T>
bool stillShown(const QPointer<T> &widget)
{
    return stillShown(QPointer<QWidget>(widget.data()));
}

// Marks a screen, dialog or sheet as closed; the navigator calls it.
void markClosed(QWidget *widget);

} // namespace sorvik

using sorvik::stillShown;
