#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Pieces the item editor, its batch sheet and the add-batch screen share.
namespace sorvik::inventory {

// A small grey capital caption above `field`, in one box.
QWidget *captioned(const QString &caption, QWidget *field, QWidget *parent);

QLineEdit *inputField(const QString &name, QWidget *parent, bool isNumber = false);

// A full-width save button; `busy` shows it as working.
QPushButton *saveButton(const QString &text, const QString &name, QWidget *parent);
void showBusy(QPushButton *button, const QString &idleText, bool busy);

} // namespace sorvik::inventory
