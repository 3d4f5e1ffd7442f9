#pragma once

class QWidget;

namespace sorvik {

// A click on the screen that no control takes (background, a label, an
// empty part of a card) removes the keyboard focus from the field holding
// it. Clicks on fields, buttons and other controls act as usual.
void installFocusRelease(QWidget *screen);

} // namespace sorvik

using sorvik::installFocusRelease;
