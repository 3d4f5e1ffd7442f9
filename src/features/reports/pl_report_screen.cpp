/*
 * Shows one period's profit and loss as a result card above rows of figures, with a period choice
 * in the title bar. Picking a period stores its name and starts a load, which turns the name into
 * dates, awaits the figures and hands them to the page that shows them, or shows the error text
 * instead. Loads are numbered, so a result that arrives after a newer load has begun, or after the
 * screen has closed, is dropped. The spinner, the figures and the error are pages of one stack.
 */
#include "features/reports/pl_report_screen.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "features/reports/statement_widgets.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;
using reports::FigureRow;

namespace {

// Indexes into m_pages, so they have to match the positions given in the constructor.
enum PlPage { PlSpinnerPage, PlFiguresPage, PlErrorPage };

// "₹250.00", "₹-40.00"; a deduction "- ₹250.00".
QString signedRupees(Money amount, bool deduction = false)
{
    // The dash is only text put in front: the amount is not negated and keeps any sign of its own.
    return (deduction ? u"- "_s : QString()) + fmt::rupees2(amount);
}

// For figures whose wording or colour already tells profit from loss: -40.00 becomes 40.00, and
// zero stays zero.
Money plAbsolute(Money amount)
{
    return amount < Money() ? -amount : amount;
}

} // namespace

PlReportScreen::PlReportScreen(QWidget *parent)
    : QWidget(parent)
    , m_period(u"This Month"_s)
{
    setObjectName(u"PlReportScreen"_s);
    theme::setRole(this, "reportPage");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QFrame;
    theme::setRole(bar, "reportTitleBar");
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(u"backButton"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Back"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    barLayout->addWidget(back);
    auto *title = new QLabel(u"Profit & Loss"_s);
    title->setObjectName(u"screenTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    m_periods = new QComboBox;
    m_periods->setObjectName(u"periodChoice"_s);
    m_periods->addItems(periodPresetNames());
    // textActivated comes from the user's choice, not from setCurrentText(), so choosePeriod() can
    // set the box itself without starting a second load.
    connect(
        m_periods, &QComboBox::textActivated, this, [this](const QString &period) { choosePeriod(period); });
    barLayout->addWidget(m_periods);
    layout->addWidget(bar);

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    m_card = new QFrame;
    m_card->setObjectName(u"plResultCard"_s);
    theme::setRole(m_card, "plResultCard");
    auto *cardLayout = new QVBoxLayout(m_card);
    m_headline = new QLabel;
    m_headline->setObjectName(u"plHeadline"_s);
    theme::setRole(m_headline, "plCardCaption");
    m_amount = new QLabel;
    m_amount->setObjectName(u"plAmount"_s);
    theme::setRole(m_amount, "plCardAmount");
    m_caption = new QLabel;
    m_caption->setObjectName(u"plCaption"_s);
    theme::setRole(m_caption, "plCardCaption");
    cardLayout->addWidget(m_headline);
    cardLayout->addWidget(m_amount);
    cardLayout->addWidget(m_caption);
    column->addWidget(m_card);

    column->addWidget(reports::sectionTitle(u"Revenue"_s, u"↑"_s, "profit"));
    m_sales = new FigureRow(u"Total Sales Revenue"_s, u"plNetSales"_s);
    m_tax = new FigureRow(u"Tax Collected"_s, u"plTaxCollected"_s);
    m_discounts = new FigureRow(u"Discounts Given"_s, u"plDiscounts"_s);
    column->addWidget(m_sales);
    column->addWidget(m_tax);
    column->addWidget(m_discounts);
    column->addWidget(reports::sectionTitle(u"Cost of Goods"_s, u"↓"_s, "cost"));
    m_cost = new FigureRow(u"Total Purchases / COGS"_s, u"plCostOfGoods"_s);
    m_gross = new FigureRow(u"Gross Profit"_s, u"plGrossProfit"_s, "statementSummaryRow");
    column->addWidget(m_cost);
    column->addWidget(m_gross);
    column->addWidget(reports::sectionTitle(u"Operating Expenses"_s, u"↘"_s, "loss"));
    m_expenses = new FigureRow(u"Business Expenses"_s, u"plExpenses"_s);
    m_net = new FigureRow(u"Net Profit / (Loss)"_s, u"plNetProfit"_s, "statementSummaryRow");
    column->addWidget(m_expenses);
    column->addWidget(m_net);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *errorPage = new QWidget;
    auto *errorLayout = new QVBoxLayout(errorPage);
    m_errorText = new QLabel;
    m_errorText->setObjectName(u"plError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    theme::setRole(m_errorText, "statementError");
    errorLayout->addWidget(m_errorText);

    // insertWidget() appends when the index is past the end, so the pages go in by rising index to
    // land on their enum values.
    m_pages->insertWidget(PlSpinnerPage, spinnerPage);
    m_pages->insertWidget(PlFiguresPage, scroll);
    m_pages->insertWidget(PlErrorPage, errorPage);
    layout->addWidget(m_pages, 1);

    // Fills the labels with default figures first. With no company open load() returns before it
    // changes the page, and these stay on view.
    showFigures({});
    load();
}

QCoro::Task<void> PlReportScreen::choosePeriod(const QString &period)
{
    // load() reads m_period, so it has to be set first. The reference is not used after the await,
    // when the caller's string may be gone.
    m_period = period;
    m_periods->setCurrentText(period);
    co_await load();
}

QCoro::Task<void> PlReportScreen::load()
{
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        co_return;
    // With load 1 waiting and load 2 started, m_loadsStarted is 2: load 1 then drops its result
    // and leaves the spinner and m_loading to load 2.
    const int load = ++m_loadsStarted;
    QPointer<PlReportScreen> self(this);
    m_loading = true;
    m_pages->setCurrentIndex(PlSpinnerPage);
    // Stays empty when the read throws; the choice below rests on this, not on whether the error
    // text is empty.
    std::optional<reports::ProfitAndLoss> figures;
    QString failure;
    try {
        // The dates are worked out on each load, so a preset is measured from the day of the load,
        // not the day the screen opened.
        auto loadTask = reports::loadProfitAndLoss(*companyId, periodRange(m_period, QDate::currentDate()));
        figures = co_await loadTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self || load != m_loadsStarted)
        co_return; // closed, or a newer period owns the screen
    m_loading = false;
    if (figures) {
        showFigures(*figures);
    } else {
        logError(u"P&L error: "_s, failure);
        showFailure(failure);
    }
}

void PlReportScreen::showFigures(const reports::ProfitAndLoss &figures)
{
    // A net of exactly zero counts as a profit, in the headline and in both colours.
    const bool profit = figures.netProfit >= Money();
    theme::setState(m_card, "loss", !profit);
    m_headline->setText(profit ? u"↗ NET PROFIT"_s : u"↘ NET LOSS"_s);
    m_amount->setText(fmt::rupees2(plAbsolute(figures.netProfit)));
    // The name comes from m_period, not from the figures, so load() must drop figures whose period
    // has since been replaced.
    m_caption->setText(u"%1 invoices · %2"_s.arg(figures.invoiceCount).arg(m_period));
    m_sales->setFigure(signedRupees(figures.netSales), "profit");
    m_tax->setFigure(signedRupees(figures.taxCollected));
    m_discounts->setFigure(signedRupees(figures.discountsGiven, true));
    m_cost->setFigure(signedRupees(figures.costOfGoods, true), "cost");
    // Gross profit keeps its sign, and its colour says which side it is on.
    m_gross->setFigure(signedRupees(figures.grossProfit), figures.grossProfit >= Money() ? "profit" : "loss");
    m_expenses->setFigure(signedRupees(figures.expenses, true), "loss");
    // Unlike gross profit, the net loses its sign here: a net of -40 shows as "₹40.00" in the
    // "loss" colour, under a label that names both cases.
    m_net->setFigure(fmt::rupees2(plAbsolute(figures.netProfit)), profit ? "profit" : "loss");
    m_pages->setCurrentIndex(PlFiguresPage);
}

// The earlier figures would stand under the new period's name: the
// failure is shown instead.
void PlReportScreen::showFailure(const QString &failure)
{
    // The rows keep their old figures behind this page; the next load that succeeds refills them
    // before it shows them.
    m_errorText->setText(u"Error: "_s + failure);
    m_pages->setCurrentIndex(PlErrorPage);
}

} // namespace sorvik
