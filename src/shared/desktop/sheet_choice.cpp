/*
 * Builds a sheet button that hands its choice to the navigator when clicked.
 */
#include "shared/desktop/sheet_choice.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/navigator.h"

#include <QPushButton>

namespace sorvik::ui {

QPushButton *makeSheetChoice(QWidget *sheet, const QString &text, const QVariant &choice, const QString &name,
    const char *role, bool danger)
{
    // A role wins over danger: with both given, the button starts plain.
    QPushButton *button
        = danger && !role ? makeFilledButton(text, theme::danger, name) : new QPushButton(text);
    button->setObjectName(name);
    button->setMinimumHeight(44);
    if (role)
        theme::setRole(button, role);
    // With sheet as the context object, the connection ends when the sheet is deleted.
    QObject::connect(
        button, &QPushButton::clicked, sheet, [sheet, choice] { Navigator::instance().pop(sheet, choice); });
    return button;
}

} // namespace sorvik::ui
