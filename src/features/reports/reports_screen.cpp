/*
 * Shows the report menu as cards of buttons, or a refusal page in its place. The constructor
 * builds both pages into one stack, and applyAccess() picks between them by permission, at the
 * start and again when the screen is shown. A click carries the report's name to openReport(),
 * which turns it into a route, has the route table build the screen and pushes it on the
 * navigator.
 */
#include "features/reports/reports_screen.h"

#include "features/reports/report_catalogue.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/responsive.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_as_written.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

constexpr int kCatalogueMaxWidth = 1320;
// Indexes in m_pages; the constructor inserts the pages under them and applyAccess() selects by
// them.
enum CataloguePage { CatalogueListPage, CatalogueDeniedPage };

} // namespace

ReportsScreen::ReportsScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ReportsScreen"_s);
    theme::setRole(this, "reportPage");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget;
    m_pages->insertWidget(CatalogueListPage, buildCatalogue());
    // The page gets a bar of its own, since a widget can sit under one parent at a time.
    m_pages->insertWidget(CatalogueDeniedPage,
        new AccessDeniedPage(buildBar(), u"You don't have permission to view reports."_s));
    layout->addWidget(m_pages);
    applyAccess();
}

QWidget *ReportsScreen::buildBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(u"reportTitleBar"_s);
    theme::setRole(bar, "reportTitleBar");
    auto *row = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(u"backButton"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Back"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    row->addWidget(back);
    auto *title = new QLabel(u"Reports"_s);
    title->setObjectName(u"screenTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    theme::setRole(title, "sectionTitle");
    row->addWidget(title, 1);
    // Balances the back button so the title sits in the middle: beside a 30 px button it would
    // otherwise be centred about 15 px too far right.
    row->addSpacing(back->sizeHint().width());
    return bar;
}

QWidget *ReportsScreen::buildCatalogue()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBar());

    // A fixed menu of 36 entries, not data: laid out as widgets on purpose.
    m_content = new QWidget;
    m_content->setObjectName(u"reportCatalogue"_s);
    auto *cards = new QVBoxLayout(m_content);
    cards->setContentsMargins(16, 16, 16, 16);
    for (const reports::ReportCategory &category : reports::reportCatalogue()) {
        auto *heading = new QLabel(category.title);
        theme::setRole(heading, "reportCategoryTitle");
        cards->addWidget(heading);
        auto *card = new QFrame;
        theme::setRole(card, "reportCategoryCard");
        auto *entries = new QVBoxLayout(card);
        entries->setContentsMargins(0, 0, 0, 0);
        entries->setSpacing(0);
        for (qsizetype i = 0; i < category.reports.size(); ++i) {
            // A copy, as the click handler keeps the name long after this loop.
            const QString name = category.reports.at(i);
            // Lines go between entries: three reports get two.
            if (i > 0) {
                auto *divider = new QFrame;
                divider->setFrameShape(QFrame::HLine);
                theme::setRole(divider, "reportDivider");
                entries->addWidget(divider);
            }
            auto *entry = new QPushButton(ui::shownAsWritten(name + u"  ›"_s));
            entry->setObjectName(u"reportEntry"_s);
            // The bare name, since the button's text also carries the arrow.
            entry->setProperty("reportName", name);
            entry->setCursor(Qt::PointingHandCursor);
            theme::setRole(entry, "reportEntry");
            connect(entry, &QPushButton::clicked, this, [this, name] { openReport(name); });
            entries->addWidget(entry);
        }
        cards->addWidget(card);
        cards->addSpacing(12);
    }
    cards->addStretch(1);

    // The scroll area stretches its widget to the full width, so the capped content sits inside
    // this one, which centres it: in 1600 px, 1320 px of cards leave 140 px on either side.
    auto *centring = new QWidget;
    auto *centre = new QHBoxLayout(centring);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_content);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"reportCatalogueScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centring);
    layout->addWidget(scroll, 1);
    return page;
}

void ReportsScreen::applyAccess()
{
    m_pages->setCurrentIndex(
        StaffPermissions::hasAccess(u"reports"_s, u"view"_s) ? CatalogueListPage : CatalogueDeniedPage);
}

// Without a current navigator, or when the route builds no screen, a click does nothing.
void ReportsScreen::openReport(const QString &name)
{
    if (Navigator *navigator = Navigator::current()) {
        if (QWidget *screen = navigator->routes().build(reports::reportRoute(name)))
            navigator->push(screen);
    }
}

void ReportsScreen::showEvent(QShowEvent *event)
{
    applyAccess();
    QWidget::showEvent(event);
}

void ReportsScreen::resizeEvent(QResizeEvent *event)
{
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so leaving the desktop width lifts the cap
    // again. The constructor has set m_content before a resize can arrive.
    m_content->setMaximumWidth(Responsive::isDesktop(this) ? kCatalogueMaxWidth : QWIDGETSIZE_MAX);
    QWidget::resizeEvent(event);
}

} // namespace sorvik
