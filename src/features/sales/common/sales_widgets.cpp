/*
 * Builds the small styled widgets of the sales screens: cards, captioned or prefixed fields, and
 * coloured labels. Each is created under the given parent, which then owns it; without one, the
 * caller must place or delete it.
 */
#include "features/sales/common/sales_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sorvik::sales::ui {

QFrame *makeCard(const QString &heading, QVBoxLayout **contentLayout, QWidget *parent)
{
    auto *card = new QFrame(parent);
    // The name ties the style to this frame. QLabel is itself a QFrame, so a bare QFrame rule
    // would also put a border on every label in the card.
    card->setObjectName(QStringLiteral("salesCard"));
    card->setStyleSheet(QStringLiteral("QFrame#salesCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    // With no heading the layout starts empty, so the caller's first widget sits at the top.
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading, card);
        title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; letter-spacing: 1px;").arg(QLatin1String(kGrey)));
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
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(QLatin1String(kGrey)));
    layout->addWidget(label);
    // Adding the field to the layout makes box its parent, so it is deleted along with the box.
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
    // The stretch of 1 gives the field all the spare width, while the prefix keeps its own.
    layout->addWidget(field, 1);
    return box;
}

QLabel *chip(const QString &text, const char *colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A single arg() fills both %1 places, so text and border share the colour.
    label->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 1px 6px; font-size: 11px;")
                             .arg(QLatin1String(colour)));
    return label;
}

QLabel *coloured(const QString &text, const char *colour, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;%2").arg(QLatin1String(colour), bold ? QStringLiteral(" font-weight: bold;") : QString()));
    return label;
}

} // namespace sorvik::sales::ui
