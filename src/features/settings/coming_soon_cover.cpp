#include "features/settings/coming_soon_cover.h"

#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::settings {

ComingSoonCover::ComingSoonCover(QWidget *page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("comingSoonCover"));
    m_page->setParent(this);
    // A disabled page takes neither input nor focus, yet shows its values.
    m_page->setEnabled(false);

    m_layer = new QWidget(this);
    m_layer->setObjectName(QStringLiteral("comingSoonLayer"));
    m_layer->setAttribute(Qt::WA_StyledBackground);
    m_layer->setStyleSheet(QStringLiteral("#comingSoonLayer { background: rgba(0, 0, 0, 89); }"));
    auto *layout = new QVBoxLayout(m_layer);
    auto *button = new QPushButton(QIcon(QStringLiteral(":/images/icon_clock.svg")), QStringLiteral("Coming Soon"));
    button->setObjectName(QStringLiteral("comingSoonButton"));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #212121; font-weight: 700; border-radius: 18px; padding: 8px 18px; }"));
    layout->addWidget(button, 0, Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, &ComingSoonCover::comingSoonClicked);
    m_layer->raise();
}

void ComingSoonCover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_page->setGeometry(rect());
    m_layer->setGeometry(rect());
}

} // namespace sorvik::settings
