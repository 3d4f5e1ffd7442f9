/*
 * Builds the labelled rows and section titles of the statement pages, leaving colours to the theme
 * through roles and states.
 */
#include "features/reports/statement_widgets.h"

#include "shared/desktop/app_theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace sorvik::reports {

namespace {

// The tones that are switched on and off; one missing here would have no effect and couldn't be
// cleared.
constexpr const char *kTones[] = { "profit", "loss", "cost" };

} // namespace

QWidget *sectionTitle(const QString &title, const QString &icon, const char *tone)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 12, 0, 4);
    auto *badge = new QLabel(icon);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(28, 28);
    theme::setRole(badge, "statementBadge");
    // Sets each tone either way, so a tone outside the list leaves the badge plain.
    for (const char *known : kTones)
        theme::setState(badge, known, qstrcmp(known, tone) == 0);
    layout->addWidget(badge);
    auto *text = new QLabel(title.toUpper());
    theme::setRole(text, "statementSectionTitle");
    layout->addWidget(text, 1);
    return row;
}

FigureRow::FigureRow(const QString &label, const QString &figureName, const char *role, QWidget *parent)
    : QFrame(parent)
{
    theme::setRole(this, role);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    auto *caption = new QLabel(label);
    theme::setRole(caption, "statementRowLabel");
    layout->addWidget(caption, 1);
    // Shown until the first setFigure().
    m_figure = new QLabel(QStringLiteral("₹0.00"));
    m_figure->setObjectName(figureName);
    m_figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    theme::setRole(m_figure, "statementFigure");
    layout->addWidget(m_figure);
}

void FigureRow::setFigure(const QString &text, const char *tone)
{
    m_figure->setText(text);
    // Turns the other tones off too: going from "profit" to "loss" clears the first, and a null
    // tone clears all three.
    for (const char *known : kTones)
        theme::setState(m_figure, known, tone && qstrcmp(known, tone) == 0);
}

} // namespace sorvik::reports
