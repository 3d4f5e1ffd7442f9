/*
 * Stacks two children over the same area: the disabled page below and a layer with the button on
 * top. The cover has no layout, because both must fill it at once, so resizeEvent places them.
 */
#include "features/settings/coming_soon_cover.h"
#include "shared/desktop/app_theme.h"

#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::settings {

ComingSoonCover::ComingSoonCover(QWidget *page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("comingSoonCover"));
    // The cover becomes the page's parent and deletes it with itself; page must not be null.
    m_page->setParent(this);
    // A disabled page takes neither input nor focus, yet shows its values.
    m_page->setEnabled(false);

    m_layer = new QWidget(this);
    m_layer->setObjectName(QStringLiteral("comingSoonLayer"));
    m_layer->setAttribute(Qt::WA_StyledBackground);
    theme::setRole(m_layer, "comingSoonLayer");
    auto *layout = new QVBoxLayout(m_layer);
    auto *button
        = new QPushButton(QIcon(QStringLiteral(":/images/icon_clock.svg")), QStringLiteral("Coming Soon"));
    button->setObjectName(QStringLiteral("comingSoonButton"));
    theme::setRole(button, "comingSoonCoverButton");
    layout->addWidget(button, 0, Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, &ComingSoonCover::comingSoonClicked);
    // The layer is the page's sibling, not its child, so it stays enabled and its button can be
    // clicked.
    m_layer->raise();
}

void ComingSoonCover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_page->setGeometry(rect());
    m_layer->setGeometry(rect());
}

} // namespace sorvik::settings
