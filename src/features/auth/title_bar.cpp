#include "features/auth/title_bar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace sorvik {

QWidget *makeTitleBar(const QString &title, QToolButton **backButton)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#titleBar { background: #FFFFFF; border-bottom: 1px solid #EEEEEE; }"));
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
    label->setStyleSheet(QStringLiteral("color: #673AB7; font-size: 19px; font-weight: 600;"));
    row->addWidget(label);
    row->addStretch(1);
    return bar;
}

} // namespace sorvik
