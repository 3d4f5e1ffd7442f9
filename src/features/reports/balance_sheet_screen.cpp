/*
 * Shows the balance sheet page: a title bar over a stack of three pages, for the spinner, the
 * figures and the error. The constructor builds the widgets once, fills them from an empty sheet
 * and starts the first load; the refresh button starts another. A load turns to the spinner,
 * awaits the figures, then hands them to showSheet or turns to the error page. Nothing is added up
 * here: the totals come ready with the sheet.
 */
#include "features/reports/balance_sheet_screen.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "features/reports/statement_widgets.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"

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

// The values are the pages' indexes in the stack, so they have to match the order in which the
// constructor inserts the pages.
enum SheetPage { SheetSpinnerPage, SheetFiguresPage, SheetErrorPage };

// Drops the sign: a net worth of -1250 is written as 1250, and the health line and the closing
// row's tone tell that it is negative.
QString absoluteRupees(Money amount)
{
    return fmt::rupees2(amount < Money() ? -amount : amount);
}

// Adds a captioned card to the row and returns the label of its amount, which showSheet rewrites
// after a load. The tone names the style state switched on for both the card and the amount.
QLabel *balanceTotalCard(QLayout *row, const QString &label, const QString &name, const char *tone)
{
    auto *card = new QFrame;
    theme::setRole(card, "balanceTotalCard");
    theme::setState(card, tone, true);
    auto *layout = new QVBoxLayout(card);
    auto *caption = new QLabel(label);
    theme::setRole(caption, "statementRowLabel");
    auto *amount = new QLabel(u"₹0.00"_s);
    amount->setObjectName(name);
    theme::setRole(amount, "statementFigure");
    theme::setState(amount, tone, true);
    layout->addWidget(caption);
    layout->addWidget(amount);
    row->addWidget(card);
    return amount;
}

} // namespace

BalanceSheetScreen::BalanceSheetScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"BalanceSheetScreen"_s);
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
    auto *title = new QLabel(u"Balance Sheet"_s);
    title->setObjectName(u"screenTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    auto *refresh = new QToolButton;
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setText(u"⟳"_s);
    refresh->setToolTip(u"Refresh"_s);
    refresh->setAutoRaise(true);
    theme::setRole(refresh, "balanceRefresh");
    // The task is dropped, not awaited: a QCoro task starts at once and runs on without its
    // handle.
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    barLayout->addWidget(refresh);
    layout->addWidget(bar);

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    auto *worthCard = new QFrame;
    theme::setRole(worthCard, "netWorthCard");
    auto *worthLayout = new QVBoxLayout(worthCard);
    auto *worthCaption = new QLabel(u"NET WORTH"_s);
    theme::setRole(worthCaption, "plCardCaption");
    m_netWorth = new QLabel(u"₹0.00"_s);
    m_netWorth->setObjectName(u"netWorthAmount"_s);
    theme::setRole(m_netWorth, "plCardAmount");
    m_health = new QLabel;
    m_health->setObjectName(u"healthLine"_s);
    theme::setRole(m_health, "plCardCaption");
    worthLayout->addWidget(worthCaption);
    worthLayout->addWidget(m_netWorth);
    worthLayout->addWidget(m_health);
    column->addWidget(worthCard);

    // The row has no parent yet; the cards get theirs when addLayout below hands the row to the
    // column.
    auto *cards = new QHBoxLayout;
    m_assetsCard = balanceTotalCard(cards, u"Total Assets"_s, u"totalAssetsCard"_s, "profit");
    m_liabilitiesCard = balanceTotalCard(cards, u"Total Liabilities"_s, u"totalLiabilitiesCard"_s, "loss");
    column->addLayout(cards);

    // Hidden unless the sheet comes with a funds error. Such an error leaves the other figures on
    // show, while a failed load replaces the whole page.
    m_fundsError = new QLabel;
    m_fundsError->setObjectName(u"fundsError"_s);
    m_fundsError->setWordWrap(true);
    theme::setRole(m_fundsError, "statementError");
    m_fundsError->hide();
    column->addWidget(m_fundsError);

    column->addWidget(reports::sectionTitle(u"Assets"_s, u"↑"_s, "profit"));
    m_stock = new FigureRow(u"Stock / Inventory Value"_s, u"stockValue"_s);
    m_receivables = new FigureRow(u"Customer Receivables"_s, u"receivables"_s);
    m_cash = new FigureRow(u"Cash In Hand"_s, u"cashInHand"_s);
    m_bank = new FigureRow(u"Bank Balance"_s, u"bankBalance"_s);
    m_totalAssets = new FigureRow(u"Total Assets"_s, u"totalAssets"_s, "statementSummaryRow");
    for (FigureRow *row : { m_stock, m_receivables, m_cash, m_bank, m_totalAssets })
        column->addWidget(row);
    column->addWidget(reports::sectionTitle(u"Liabilities"_s, u"↓"_s, "loss"));
    m_payables = new FigureRow(u"Supplier Payables"_s, u"payables"_s);
    m_totalLiabilities = new FigureRow(u"Total Liabilities"_s, u"totalLiabilities"_s, "statementSummaryRow");
    column->addWidget(m_payables);
    column->addWidget(m_totalLiabilities);
    column->addWidget(reports::sectionTitle(u"For information"_s, u"i"_s, "cost"));
    m_expenses = new FigureRow(u"Total Expenses (Operating)"_s, u"expensesInfo"_s);
    m_expenses->setToolTip(u"Already taken from cash or bank; not a liability."_s);
    column->addWidget(m_expenses);
    m_closing
        = new FigureRow(u"NET WORTH (Assets - Liabilities)"_s, u"closingNetWorth"_s, "balanceClosingBox");
    column->addWidget(m_closing);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);

    auto *errorPage = new QWidget;
    auto *errorLayout = new QVBoxLayout(errorPage);
    m_errorText = new QLabel;
    m_errorText->setObjectName(u"balanceSheetError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    theme::setRole(m_errorText, "statementError");
    errorLayout->addWidget(m_errorText);

    // insertWidget appends when the index is past the end, so the pages go in from 0 upwards:
    // inserting the figures page first would put it at 0, where the spinner is expected.
    m_pages->insertWidget(SheetSpinnerPage, spinnerPage);
    m_pages->insertWidget(SheetFiguresPage, scroll);
    m_pages->insertWidget(SheetErrorPage, errorPage);
    layout->addWidget(m_pages, 1);

    // The empty sheet gives the page zero figures, which stay on show if load finds no company.
    // With a company, load turns to the spinner at once.
    showSheet({});
    load();
}

QCoro::Task<void> BalanceSheetScreen::load()
{
    // A copy in the coroutine's frame, so a change of the current company during the await does
    // not alter the id this load uses.
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        co_return;
    // Two quick refreshes get 1 and 2; when the first answer arrives, 1 is no longer the count and
    // it is dropped, in whichever order the two finish.
    const int load = ++m_loadsStarted;
    // Turns null when the screen is destroyed during the await.
    QPointer<BalanceSheetScreen> self(this);
    m_loading = true;
    m_pages->setCurrentIndex(SheetSpinnerPage);
    std::optional<reports::BalanceSheet> sheet;
    // Kept until after the catch, so that a failed load passes the same check below as a
    // successful one.
    QString failure;
    try {
        auto loadTask = reports::loadBalanceSheet(*companyId);
        sheet = co_await loadTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // self is tested first, because m_loadsStarted is a member and can't be read once the screen
    // is gone. An outdated load leaves m_loading alone, as it now belongs to the newer one.
    if (!self || load != m_loadsStarted)
        co_return;
    m_loading = false;
    if (sheet) {
        showSheet(*sheet);
        co_return;
    }
    logError(u"Balance sheet error: "_s, failure);
    m_errorText->setText(u"Error: "_s + failure);
    m_pages->setCurrentIndex(SheetErrorPage);
}

// Writes all the figures anew, so nothing of an earlier sheet remains. Stock, receivables and
// liabilities don't depend on the funds read and are shown either way.
void BalanceSheetScreen::showSheet(const reports::BalanceSheet &sheet)
{
    // A net worth of exactly zero counts as healthy.
    const bool healthy = sheet.netWorth >= Money();
    m_stock->setFigure(fmt::rupees2(sheet.stockValue));
    m_receivables->setFigure(fmt::rupees2(sheet.receivables));
    m_payables->setFigure(fmt::rupees2(sheet.payables));
    m_totalLiabilities->setFigure(fmt::rupees2(sheet.totalLiabilities), "loss");
    m_liabilitiesCard->setText(fmt::rupees2(sheet.totalLiabilities));
    m_expenses->setFigure(fmt::rupees2(sheet.expenses));
    // Set in both directions, so an error from an earlier load disappears after a good one.
    m_fundsError->setVisible(sheet.fundsError.has_value());
    if (sheet.fundsError) {
        // Without cash and bank no total is known: none is shown as if it were.
        const QString unknown = u"-"_s;
        m_fundsError->setText(u"Error: "_s + *sheet.fundsError);
        for (FigureRow *row : { m_cash, m_bank, m_totalAssets, m_closing })
            row->setFigure(unknown);
        m_assetsCard->setText(unknown);
        m_netWorth->setText(unknown);
        m_health->setText(u"Cash and bank could not be read"_s);
    } else {
        m_cash->setFigure(fmt::rupees2(sheet.cashInHand));
        m_bank->setFigure(fmt::rupees2(sheet.bankBalance));
        m_totalAssets->setFigure(fmt::rupees2(sheet.totalAssets), "profit");
        m_assetsCard->setText(fmt::rupees2(sheet.totalAssets));
        m_netWorth->setText(absoluteRupees(sheet.netWorth));
        m_health->setText(healthy ? u"✓ Financially healthy"_s : u"⚠ Liabilities exceed assets"_s);
        m_closing->setFigure(absoluteRupees(sheet.netWorth), healthy ? "profit" : "loss");
    }
    m_pages->setCurrentIndex(SheetFiguresPage);
}

} // namespace sorvik
