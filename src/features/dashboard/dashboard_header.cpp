/*
 * Builds the narrow-window header and reports what the user presses, without loading anything
 * itself. The constructor makes one chip for each period and keeps it in m_chips; the chip's text
 * doubles as its key, which both setChosenPeriod and chip() compare. A click emits periodChosen,
 * while the highlight of the whole row is brought in line only by setChosenPeriod, so the owner
 * has to call that when the period changes.
 */
#include "features/dashboard/dashboard_header.h"

#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_texts.h"
#include "shared/desktop/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

DashboardHeader::DashboardHeader(const QStringList &periods, const QString &chosen, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboardHeader"));
    setAttribute(Qt::WA_StyledBackground);
    theme::setRole(this, "dashboardHeader");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);

    auto *top = new QHBoxLayout;
    auto *menu = new QToolButton;
    menu->setObjectName(QStringLiteral("dashboardMenuButton"));
    menu->setText(QStringLiteral("☰"));
    menu->setToolTip(QStringLiteral("Menu"));
    connect(menu, &QToolButton::clicked, this, &DashboardHeader::menuRequested);
    top->addWidget(menu);
    top->addStretch();
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("dashboardRefreshButton"));
    refresh->setText(QStringLiteral("⟳"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QToolButton::clicked, this, &DashboardHeader::refreshRequested);
    top->addWidget(refresh);
    layout->addLayout(top);

    // The hour is read once, here; a header that stays open into the evening keeps the greeting it
    // was built with.
    auto *greeting = new QLabel(dashboard_texts::greetingForHour(QTime::currentTime().hour()));
    greeting->setObjectName(QStringLiteral("dashboardGreeting"));
    theme::setRole(greeting, "dashboardHeaderGreeting");
    layout->addWidget(greeting);

    const QString title = dashboard_texts::companyTitle();
    auto *name = new QLabel;
    name->setObjectName(QStringLiteral("dashboardCompanyName"));
    theme::setRole(name, "dashboardHeaderName");
    name->setToolTip(title);
    // Only a name wider than 600 pixels is shortened, with an ellipsis at its end; the tooltip
    // keeps the full name.
    name->setText(QFontMetrics(name->font()).elidedText(title, Qt::ElideRight, 600));
    // With the width hint ignored, a long name can't force a minimum width on the header.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name);

    auto *chipsHolder = new QWidget;
    auto *chips = new QHBoxLayout(chipsHolder);
    chips->setContentsMargins(0, 6, 0, 0);
    for (const QString &period : periods) {
        auto *chip = new QPushButton(period);
        chip->setObjectName(QStringLiteral("periodChip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // The period is captured by value because the connection outlives the loop variable.
        connect(chip, &QPushButton::clicked, this, [this, period] { emit periodChosen(period); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidget(chipsHolder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    theme::setRole(scroll, "transparent");
    // Measured after the chips are added, since the holder's size hint depends on them. A hint of
    // 40 gives a strip 52 high.
    scroll->setFixedHeight(chipsHolder->sizeHint().height() + 12);
    layout->addWidget(scroll);
    // Has to follow the loop: before it m_chips is empty and nothing would be highlighted.
    setChosenPeriod(chosen);
}

// A period without a chip leaves the whole row unhighlighted. setChecked doesn't emit clicked, so
// calling this in answer to periodChosen starts no loop.
void DashboardHeader::setChosenPeriod(const QString &period)
{
    for (QPushButton *chip : std::as_const(m_chips)) {
        const bool chosen = chip->text() == period;
        chip->setChecked(chosen);
        theme::setRole(chip, "periodChip");
        theme::setState(chip, "chosen", chosen);
    }
}

// Null when no chip carries that text, so callers have to check.
QPushButton *DashboardHeader::chip(const QString &period) const
{
    for (QPushButton *chip : m_chips) {
        if (chip->text() == period)
            return chip;
    }
    return nullptr;
}

} // namespace sorvik
