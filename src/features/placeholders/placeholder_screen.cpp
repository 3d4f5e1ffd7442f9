#include "features/placeholders/placeholder_screen.h"

#include "shared/desktop/navigator.h"
#include "shared/desktop/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

PlaceholderScreen::PlaceholderScreen(const QString &className, const QString &title, const QString &subtitle,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(className);
    // A subclass of plain QWidget paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "placeholderPage");

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("titleBar"));
    theme::setRole(bar, "placeholderScreenTitleBar");
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    // Pops this very page and does nothing when there is no current navigator.
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::current())
            navigator->pop(this);
    });

    m_title = new QLabel(title, bar);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    theme::setRole(m_title, "companyManagementSheetTitle");
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_title);
    // An empty subtitle gets no label, so the title stands alone in the bar.
    if (!subtitle.isEmpty()) {
        auto *sub = new QLabel(subtitle, bar);
        sub->setObjectName(QStringLiteral("screenSubtitle"));
        theme::setRole(sub, "placeholderScreenSub");
        titles->addWidget(sub);
    }
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 16, 8);
    barLayout->addWidget(back);
    barLayout->addLayout(titles, 1);

    auto *note = new QLabel(QStringLiteral("This screen is on its way."), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setAlignment(Qt::AlignCenter);
    theme::setRole(note, "placeholderScreenNote");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The bar is item 0 and the note item 1. PurchaseListScreen inserts its buttons at index 1, so
    // a change of this order moves them.
    layout->addWidget(bar);
    layout->addWidget(note, 1);
}

QString PlaceholderScreen::title() const
{
    // The label holds the only copy of the title.
    return m_title->text();
}

} // namespace sorvik
