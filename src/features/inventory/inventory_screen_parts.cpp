/*
 * Builds the small widgets that the inventory forms share, and switches a save button between idle
 * and working.
 */
#include "features/inventory/inventory_screen_parts.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/select_on_focus.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::inventory {

QWidget *captioned(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, box);
    theme::setRole(label, "mutedSmall");
    layout->addWidget(label);
    // Takes the field from the parent it was built with, so that it is shown in the box and
    // deleted with it.
    field->setParent(box);
    layout->addWidget(field);
    return box;
}

QLineEdit *inputField(const QString &name, QWidget *parent, bool isNumber)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    if (isNumber) {
        // The hint only steers on-screen keyboards; other text can still be typed, so the value
        // must be checked when read.
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        ui::selectAllOnFocus(field);
    }
    return field;
}

QPushButton *saveButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    theme::setRole(button, "addItemScreenSaveButton");
    return button;
}

void showBusy(QPushButton *button, const QString &idleText, bool busy)
{
    button->setText(busy ? QStringLiteral("Saving\u2026") : idleText);
    // A disabled button takes no second click while a save is running.
    button->setEnabled(!busy);
}

} // namespace sorvik::inventory
