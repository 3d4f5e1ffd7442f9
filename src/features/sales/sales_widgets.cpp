/*
 * Builds the small widgets that sales screens are put together from: cards, captioned or prefixed
 * fields, and coloured labels. The functions keep no state, and what they return belongs to the
 * given parent, or to the caller when there is none. Much of the look is left to the theme,
 * reached through role names and dynamic properties.
 */
#include "features/sales/sales_widgets.h"
#include "shared/desktop/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sorvik::sales::ui {

// contentLayout is written without a check, so it must not be null. The layout handed back already
// holds the heading, if there is one, so what the caller adds lands below it.
QFrame *makeCard(const QString &heading, QVBoxLayout **contentLayout, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("salesCard"));
    theme::setRole(card, "salesWidgetsSalesCard");
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading, card);
        theme::setRole(title, "salesCardHeading");
        layout->addWidget(title);
    }
    *contentLayout = layout;
    return card;
}

QWidget *labeled(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(caption, box);
    theme::setRole(label, "salesFieldCaption");
    layout->addWidget(label);
    // Adding the field to the layout makes box its parent, so the field is deleted with the box.
    layout->addWidget(field);
    return box;
}

QWidget *prefixed(const QString &prefix, QLineEdit *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(prefix, box));
    // Stretch 1 gives the field all the spare width, while the prefix keeps its own.
    layout->addWidget(field, 1);
    return box;
}

QLabel *chip(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The colour travels as text in a property and is not painted here.
    label->setProperty("tone", theme::cssColour(colour));
    theme::setRole(label, "salesChip");
    return label;
}

QLabel *coloured(const QString &text, const QColor &colour, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tone", theme::cssColour(colour));
    label->setProperty("bold", bold);
    theme::setRole(label, "salesText");
    return label;
}

} // namespace sorvik::sales::ui
