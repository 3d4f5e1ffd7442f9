#pragma once

#include <QString>
#include <QVariant>

class QPushButton;
class QWidget;

namespace sorvik::ui {

// One full-width choice of an options sheet: a click closes `sheet` with
// `choice`. A danger choice without a theme role is filled in the danger
// colour.
QPushButton *makeSheetChoice(QWidget *sheet, const QString &text, const QVariant &choice, const QString &name,
    const char *role = nullptr, bool danger = false);

} // namespace sorvik::ui
