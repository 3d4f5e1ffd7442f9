#pragma once

#include "shared/desktop/app_theme.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace sorvik::sales::ui {

// Colours of the sales screens.
inline constexpr QColor kGreen = theme::success;
inline constexpr QColor kOrange = theme::warning;
inline constexpr QColor kRed = theme::dangerStrong;
inline constexpr QColor kGrey = theme::mutedText;
inline constexpr QColor kDark = theme::text;

// A white rounded card with an optional small heading; returns its layout.
QFrame *makeCard(const QString &heading, QVBoxLayout **contentLayout, QWidget *parent = nullptr);

// A small caption above a field.
QWidget *labeled(const QString &caption, QWidget *field, QWidget *parent = nullptr);

// A text field with a fixed prefix ("₹ ") in front.
QWidget *prefixed(const QString &prefix, QLineEdit *field, QWidget *parent = nullptr);

// A rounded tag of coloured text, in one of the colours above.
QLabel *chip(const QString &text, const QColor &colour, QWidget *parent = nullptr);

// A label in one of the colours above, optionally bold.
QLabel *coloured(const QString &text, const QColor &colour, bool bold = false, QWidget *parent = nullptr);

} // namespace sorvik::sales::ui
