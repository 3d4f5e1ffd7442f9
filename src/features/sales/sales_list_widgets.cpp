/*
 * Builds the title bars, cards, buttons and spinner of the sales screens, and asks before a
 * delete. The builders set object names and theme roles, and leave the behaviour to the caller,
 * who connects the signals. Apart from the card, which can take a parent, the widgets are created
 * without one, so the caller must put them in a layout or otherwise own them.
 */
#include "features/sales/sales_list_widgets.h"

#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/loader_parts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/app_theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::sales {

// `back` and `titleLabel` are optional outputs. A null `back` means that no button is made;
// otherwise it receives the new button, which does nothing until the caller connects it.
QWidget *makeSalesTitleBar(
    const QString &title, const QString &subtitle, QToolButton **back, QLabel **titleLabel)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("salesTitleBar"));
    // Asks Qt to draw the style's background on a plain QWidget.
    bar->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(bar, "salesTitleBar");
    bar->setMinimumHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 12, 4);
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
    theme::setRole(label, "salesListWidgetsLabel");
    texts->addWidget(label);
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle);
        sub->setObjectName(QStringLiteral("subtitleText"));
        theme::setRole(sub, "mutedCaption");
        texts->addWidget(sub);
    }
    row->addLayout(texts);
    // The stretch takes the spare width, so a widget appended later, such as the refresh button,
    // ends up at the right edge.
    row->addStretch(1);
    if (titleLabel)
        *titleLabel = label;
    return bar;
}

QToolButton *addRefreshAction(QWidget *titleBar)
{
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(QIcon(QStringLiteral(":/images/sales_icon_refresh.svg")));
    refresh->setIconSize(QSize(22, 22));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    refresh->setShortcut(QKeySequence::Refresh);
    // The bar must already have a layout, as one from makeSalesTitleBar does; a widget without one
    // would give a null pointer here.
    titleBar->layout()->addWidget(refresh);
    return refresh;
}

QWidget *makeSalesCard(QWidget *parent)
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

QPushButton *makeFilledButton(const QString &text, const QColor &color, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    // The colour travels as a dynamic property in CSS form, so one role can serve buttons of
    // different colours.
    button->setProperty("tone", theme::cssColour(color));
    theme::setRole(button, "salesFilledButton");
    return button;
}

QWidget *makeLoadingSpinner(const QString &objectName)
{
    auto *box = new QWidget;
    box->setObjectName(objectName);
    auto *layout = new QVBoxLayout(box);
    // Equal stretches above and below keep the spinner in the vertical middle.
    layout->addStretch(1);
    layout->addWidget(new ArcSpinner(32, theme::accent, 1000), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

QCoro::Task<bool> confirmDelete(QString title, QString text)
{
    // The task is kept in a local before it is awaited, as in the database steps.
    auto confirmation
        = askConfirmation(title, text, QStringLiteral("Delete"), theme::red600);
    co_return co_await confirmation;
}

} // namespace sorvik::sales
