#pragma once

#include "shared/desktop/app_theme.h"

#include <QColor>
#include <QString>

#include <QCoro/QCoroTask>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The widget kit of the document screens: editors, their sheets, lists and
// detail screens (the invoice and credit-note screens use it today).
namespace sorvik::ui {

// Colours of the document screens.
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

// A white bar: optional back button, a title with an optional subtitle.
QWidget *makeTitleBar(
    const QString &title, const QString &subtitle, QToolButton **back, QLabel **titleLabel = nullptr);
// The desktop stand-in for pulling a list down: a refresh button at the
// right of the title bar, also run by F5.
QToolButton *addRefreshAction(QWidget *titleBar);
// A rounded white card.
QWidget *makeRoundedCard(QWidget *parent = nullptr);
// A small grey capitalised heading ("INVOICES", "ITEMS").
QLabel *makeSectionLabel(const QString &text);
// A text field for a figure, starting with the given text; entering it
// selects the figure.
QLineEdit *makeNumberField(const QString &text, QWidget *parent);
// A filled button in the given colour.
QPushButton *makeFilledButton(const QString &text, const QColor &color, const QString &objectName);
// A turning spinner that fills the body while something loads.
QWidget *makeLoadingSpinner(const QString &objectName);

// The document lists' view of their rows: no frame, hover shown, scrolled by
// the pixel, rows of one height (so a long list lays out at once) and never
// scrolled sideways.
void setUpRecordList(QListView *list);
// Sizes a floating action button ("+ New Invoice", "+ Add Expense") to its
// text and puts it in its parent's bottom-right corner, 24 px in; the lists
// call it from their resizeEvent, as the corner moves with the window.
void placeFloatingButton(QWidget *button);

// Asks "Cancel" / "Delete" (red) in a modal dialog; true only for "Delete".
QCoro::Task<bool> confirmDelete(QString title, QString text);

} // namespace sorvik::ui
