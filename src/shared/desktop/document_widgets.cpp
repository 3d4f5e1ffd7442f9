/*
 * Makes the parts the document screens are put together from, and sets up their lists and floating
 * buttons. The makers mostly create a widget, give it a role for the style rules and return it;
 * connecting signals is left to the caller. Widgets made without a parent belong to the caller
 * until a layout or parent takes them. Where a colour is passed in, it travels as the `tone`
 * property beside the role.
 */
#include "shared/desktop/document_widgets.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/loader_parts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/select_on_focus.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::ui {

// `contentLayout` must point to a real variable, as it is written unconditionally. It receives the
// card's own layout, which already holds the heading if there is one, so whatever the caller adds
// lands below it.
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

// Adding the field to the layout makes the box its parent, so the field is deleted with the box.
QWidget *labeled(const QString &caption, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(caption, box);
    theme::setRole(label, "salesFieldCaption");
    layout->addWidget(label);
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
    // The stretch of 1 gives the field all the width the prefix does not need.
    layout->addWidget(field, 1);
    return box;
}

QLabel *chip(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tone", theme::cssColour(colour));
    theme::setRole(label, "salesChip");
    return label;
}

QLabel *coloured(const QString &text, const QColor &colour, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tone", theme::cssColour(colour));
    // Weight is passed on as a property like the colour, rather than set on the label's font.
    label->setProperty("bold", bold);
    theme::setRole(label, "salesText");
    return label;
}

QWidget *makeTitleBar(const QString &title, const QString &subtitle, QToolButton **back, QLabel **titleLabel)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("screenBar"));
    // Has Qt draw the background that the style rules give this plain widget.
    bar->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(bar, "screenBar");
    bar->setMinimumHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 12, 4);
    // Passing null for `back` leaves the button out; otherwise the caller gets it unconnected and
    // decides what going back means.
    if (back) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("backButton"));
        button->setIcon(QIcon(QStringLiteral(":/images/icon_back.svg")));
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        button->setToolTip(QStringLiteral("Back"));
        row->addWidget(button);
        *back = button;
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("titleText"));
    theme::setRole(label, "screenBarTitle");
    texts->addWidget(label);
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle);
        sub->setObjectName(QStringLiteral("subtitleText"));
        theme::setRole(sub, "mutedCaption");
        texts->addWidget(sub);
    }
    row->addLayout(texts);
    // The stretch pushes the texts to the left, so anything added to the bar later, such as the
    // button of addRefreshAction(), ends up at the right edge.
    row->addStretch(1);
    // Handed out so the caller can change the title after the bar is built.
    if (titleLabel)
        *titleLabel = label;
    return bar;
}

// The bar must already have a layout, as one from makeTitleBar() does; the button is appended to
// it and becomes the bar's child.
QToolButton *addRefreshAction(QWidget *titleBar)
{
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(QIcon(QStringLiteral(":/images/sales_icon_refresh.svg")));
    refresh->setIconSize(QSize(22, 22));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    // The shortcut clicks the button, so one connection to its clicked signal serves both mouse
    // and key.
    refresh->setShortcut(QKeySequence::Refresh);
    titleBar->layout()->addWidget(refresh);
    return refresh;
}

// Unlike makeCard() this card has no layout yet, so the caller must set one. Both share the object
// name `salesCard` but carry different roles, so a lookup by name can find either.
QWidget *makeRoundedCard(QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("salesCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(card, "salesCard");
    return card;
}

QLabel *makeSectionLabel(const QString &text)
{
    auto *label = new QLabel(text);
    theme::setRole(label, "salesSectionLabel");
    return label;
}

QLineEdit *makeNumberField(const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    // The hint only guides input methods such as on-screen keyboards. No validator is set, so
    // whoever reads the field must expect text that is not a number.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    selectAllOnFocus(field);
    return field;
}

QPushButton *makeFilledButton(const QString &text, const QColor &color, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setProperty("tone", theme::cssColour(color));
    theme::setRole(button, "filledButton");
    return button;
}

QWidget *makeLoadingSpinner(const QString &objectName)
{
    auto *box = new QWidget;
    box->setObjectName(objectName);
    auto *layout = new QVBoxLayout(box);
    // Equal stretches above and below keep the spinner in the middle however tall the box becomes.
    layout->addStretch(1);
    layout->addWidget(new ArcSpinner(32, theme::accent, 1000), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

// Fixes the action text and its colour and passes on the answer of askConfirmation() unchanged.
QCoro::Task<bool> confirmDelete(QString title, QString text)
{
    auto confirmation = askConfirmation(title, text, QStringLiteral("Delete"), theme::red600);
    co_return co_await confirmation;
}

void setUpRecordList(QListView *list)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view may then take one row's size for the rest, so the list's delegate must not give
    // rows different heights.
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void placeFloatingButton(QWidget *button)
{
    // The position is counted from the parent's corner, so a button without a parent is left where
    // it is.
    const QWidget *over = button->parentWidget();
    if (!over)
        return;
    constexpr int inset = 24;
    // The size must be settled before the move, which subtracts it. In a parent of 800 by 600, a
    // button of 140 by 40 goes to x = 800 - 140 - 24 = 636 and y = 600 - 40 - 24 = 536.
    button->adjustSize();
    button->move(over->width() - button->width() - inset, over->height() - button->height() - inset);
}

} // namespace sorvik::ui
