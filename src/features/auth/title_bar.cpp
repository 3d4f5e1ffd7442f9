/*
 * Builds a 56-pixel bar from an optional back button and a title, and leaves it to the caller to
 * connect the button.
 */
#include "features/auth/title_bar.h"
#include "shared/desktop/app_theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace sorvik {

// The bar comes back without a parent, so the caller has to place it. The button is a child of the
// bar, so the pointer handed out through `backButton` is valid only as long as the bar lives.
QWidget *makeTitleBar(const QString &title, QToolButton **backButton)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(bar, "titleBarTitleBar");
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 16, 0);
    if (backButton) {
        auto *back = new QToolButton;
        back->setObjectName(QStringLiteral("backButton"));
        back->setIcon(QIcon(QStringLiteral(":/images/icon_back.svg")));
        back->setIconSize(QSize(24, 24));
        back->setAutoRaise(true);
        back->setToolTip(QStringLiteral("Back"));
        row->addWidget(back);
        *backButton = back;
    }
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("titleText"));
    theme::setRole(label, "titleBarLabel");
    row->addWidget(label);
    // The stretch takes the spare width, which keeps the title at the left.
    row->addStretch(1);
    return bar;
}

} // namespace sorvik
