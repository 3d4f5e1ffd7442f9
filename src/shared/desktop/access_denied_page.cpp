/*
 * Lays out a page that stands in for a screen's content: the caller's bar on top, then a lock, an
 * optional heading and the reason. It is built once in the constructor and keeps no state.
 */
#include "shared/desktop/access_denied_page.h"

#include "shared/desktop/app_theme.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace sorvik {

AccessDeniedPage::AccessDeniedPage(QWidget *bar, const QString &reason, Heading heading, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("accessDeniedPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the bar to the layout makes it a child of this page, which then deletes it.
    layout->addWidget(bar);
    layout->addStretch(1);
    auto *lock = new QLabel(this);
    lock->setPixmap(QIcon(QStringLiteral(":/images/icon_lock.svg")).pixmap(56, 56));
    layout->addWidget(lock, 0, Qt::AlignHCenter);
    if (heading == Heading::Shown) {
        auto *title = new QLabel(QStringLiteral("Access Denied"), this);
        title->setObjectName(QStringLiteral("accessDeniedTitle"));
        theme::setRole(title, "pageTitle");
        layout->addWidget(title, 0, Qt::AlignHCenter);
    }
    auto *text = new QLabel(reason, this);
    text->setObjectName(QStringLiteral("accessDeniedMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    theme::setRole(text, "muted");
    layout->addWidget(text);
    // Weighed 2 to 1 against the stretch above the lock: of 300 spare pixels, 100 go above and 200
    // below.
    layout->addStretch(2);
}

} // namespace sorvik
