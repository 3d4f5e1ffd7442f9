#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace sorvik::sales::ui {

// Colours of the sales screens.
inline const char *kGreen = "#2E7D32";
inline const char *kOrange = "#EF6C00";
inline const char *kRed = "#C62828";
inline const char *kGrey = "#757575";
inline const char *kDark = "#212121";

// A white rounded card with an optional small heading; returns its layout.
QFrame *makeCard(const QString &heading, QVBoxLayout **contentLayout, QWidget *parent = nullptr);

// A small caption above a field.
QWidget *labeled(const QString &caption, QWidget *field, QWidget *parent = nullptr);

// A text field with a fixed prefix ("₹ ") in front.
QWidget *prefixed(const QString &prefix, QLineEdit *field, QWidget *parent = nullptr);

// A rounded tag of coloured text.
QLabel *chip(const QString &text, const char *colour, QWidget *parent = nullptr);

// A label in the given colour, optionally bold.
QLabel *coloured(const QString &text, const char *colour, bool bold = false, QWidget *parent = nullptr);

} // namespace sorvik::sales::ui
