#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QWidget;

namespace sorvik {

// Info: neutral dark; Success: green; Warning: orange (validation
// problems); Error: red (failures, "Error: " + the error's text).
enum class SnackKind { Info, Success, Warning, Error };

inline constexpr int kSnackBarDefaultMs = 4000;

// Shows a message at the bottom of the application window holding
// `anyWidget` (the main window when a navigator exists), above the fields
// in sight and the action bars. Up to three stay stacked, newest at the
// bottom; each leaves after `ms` milliseconds. It takes no clicks.
void showSnackBar(
    QWidget *anyWidget, const QString &text, SnackKind kind = SnackKind::Info, int ms = kSnackBarDefaultMs);

// The same with a colour of the screen's own (the sign-in screens use their
// own red and greens).
void showSnackBar(QWidget *anyWidget, const QString &text, SnackKind kind, const QColor &colour,
    int ms = kSnackBarDefaultMs);

// Marks a bar of actions (a save button, a totals bar) that snack bars must
// not cover: while it is shown, they stack just above it instead.
void keepClearOfSnackBars(QWidget *actionBar);

// The texts of the snack bars shown on that window, oldest first (for tests).
QStringList shownSnackBarTexts(const QWidget *anyWidget);

} // namespace sorvik

using sorvik::showSnackBar;
using sorvik::SnackKind;
