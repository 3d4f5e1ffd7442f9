/*
 * Shows a company's funds and changes them. The constructor builds the whole page and starts
 * loadData(), which reads balances, openings and the first entries one after another and shows the
 * figures together at the end. Buttons and row clicks open a dialog, whose confirmed answer goes
 * to addEntry(), setOpenings() or deleteEntry(); after a successful write these run loadData()
 * again, so the figures come from a new read and are not adjusted here. The coroutines can outlive
 * the screen, so they hold a guarded pointer and ask stillShown() after a wait before they touch
 * it.
 */
#include "features/finance/cash_in_hand_screen.h"

#include "core/funds/fund_entry_removal.h"
#include "core/funds/funds_service.h"
#include "core/number_format.h"
#include "features/finance/fund_dialogs.h"
#include "features/finance/fund_entries_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

// The values are the stack indexes: the constructor inserts the widgets under them in this order,
// and setLoading() selects by them.
enum FundsPage { FundsSpinnerPage, FundsContentPage };
enum FundsListPage { FundsEmptyPage, FundsEntriesPage };

QLabel *fundsCaption(const QString &text, const char *role = "financeCaption")
{
    auto *label = new QLabel(text);
    theme::setRole(label, role);
    return label;
}

// The role decides the look of the whole card: only "financeTotalCard" gives caption and figure
// the total's text role. The caller creates the figure and keeps its pointer to set the text
// later; the layout hands it to the card.
QFrame *figureCard(const QString &caption, QLabel *figure, const char *role, const QString &name)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    theme::setRole(card, role);
    auto *layout = new QVBoxLayout(card);
    const bool total = qstrcmp(role, "financeTotalCard") == 0;
    layout->addWidget(fundsCaption(caption, total ? "financeTotalText" : "financeCaption"));
    theme::setRole(figure, total ? "financeTotalText" : "financeFigure");
    layout->addWidget(figure);
    return card;
}

} // namespace

// The company is read once, so a later change of the current one does not reach this screen. None
// chosen becomes an empty id, which loadData() and the three writing methods test first.
CashInHandScreen::CashInHandScreen(QWidget *parent)
    : QWidget(parent)
    , m_companyId(AppGlobals::currentCompanyId.value_or(QString()))
{
    setObjectName(u"CashInHandScreen"_s);
    // A subclass of plain QWidget paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    m_entries = new finance::FundEntriesModel(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QFrame;
    bar->setObjectName(u"financeTitleBar"_s);
    theme::setRole(bar, "financeTitleBar");
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(u"backButton"_s);
    back->setText(u"←"_s);
    back->setToolTip(u"Back"_s);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    barLayout->addWidget(back);
    auto *title = new QLabel(u"Business Funds"_s);
    title->setObjectName(u"screenTitle"_s);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    // Access is asked once, while building: without the right, the button does not exist.
    if (StaffPermissions::hasAccess(u"cash_in_hand"_s, u"edit"_s)) {
        auto *openings = new QToolButton;
        openings->setObjectName(u"setOpeningsButton"_s);
        openings->setText(u"⚙"_s);
        openings->setToolTip(u"Set Opening Balances"_s);
        openings->setAutoRaise(true);
        connect(openings, &QToolButton::clicked, this, [this] { openOpeningsDialog(); });
        barLayout->addWidget(openings);
    }
    outer->addWidget(bar);

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage();

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 8);
    m_total = new QLabel;
    m_total->setObjectName(u"totalFunds"_s);
    layout->addWidget(
        figureCard(u"TOTAL BUSINESS FUNDS"_s, m_total, "financeTotalCard", u"financeTotalCard"_s));
    auto *pair = new QHBoxLayout;
    m_cash = new QLabel;
    m_cash->setObjectName(u"cashBalance"_s);
    m_bank = new QLabel;
    m_bank->setObjectName(u"bankBalance"_s);
    pair->addWidget(figureCard(u"Cash"_s, m_cash, "financeCard", u"financeCard"_s));
    pair->addWidget(figureCard(u"Bank"_s, m_bank, "financeCard", u"financeCard"_s));
    layout->addLayout(pair);
    auto *openingsLine = new QHBoxLayout;
    m_openingCash = fundsCaption(QString(), "financeMuted");
    m_openingCash->setObjectName(u"openingCashLine"_s);
    m_openingBank = fundsCaption(QString(), "financeMuted");
    m_openingBank->setObjectName(u"openingBankLine"_s);
    openingsLine->addWidget(m_openingCash);
    openingsLine->addStretch(1);
    openingsLine->addWidget(m_openingBank);
    layout->addLayout(openingsLine);

    m_listPages = new QStackedWidget;
    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    auto *none = fundsCaption(u"No cash entries yet."_s, "financeMuted");
    none->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(none);
    auto *hint = fundsCaption(u"Tap \"Add Entry\" to track cash flow."_s, "financeMuted");
    hint->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(hint);
    emptyLayout->addStretch(1);
    m_list = new QListView;
    m_list->setObjectName(u"fundEntriesList"_s);
    m_list->setModel(m_entries);
    m_list->setItemDelegate(new finance::FundEntryCardDelegate(m_list));
    // Lets the view measure one item and use its size for all, so the delegate must give every
    // entry the same height.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    theme::setRole(m_list, "financeList");
    m_entries->setOffersDelete(StaffPermissions::hasAccess(u"cash_in_hand"_s, u"delete"_s));
    // Without the delete right the click is not connected, so clicking a row asks nothing.
    if (m_entries->offersDelete()) {
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                confirmDelete(m_entries->entryAt(index.row()));
        });
    }
    m_listPages->insertWidget(FundsEmptyPage, emptyPage);
    m_listPages->insertWidget(FundsEntriesPage, m_list);
    layout->addWidget(m_listPages, 1);
    // Run on both signals below, so the hint gives way to the list however the first rows arrive.
    auto updateList = [this] {
        m_listPages->setCurrentIndex(m_entries->rowCount() == 0 ? FundsEmptyPage : FundsEntriesPage);
    };
    connect(m_entries, &QAbstractItemModel::modelReset, this, updateList);
    connect(m_entries, &QAbstractItemModel::rowsInserted, this, updateList);

    m_pages->insertWidget(FundsSpinnerPage, spinnerPage);
    m_pages->insertWidget(FundsContentPage, content);
    outer->addWidget(m_pages, 1);

    if (StaffPermissions::hasAccess(u"cash_in_hand"_s, u"create"_s)) {
        // Has the screen as parent but sits in no layout: resizeEvent() places it over the pages.
        m_addButton = new QPushButton(u"+  Add Entry"_s, this);
        m_addButton->setObjectName(u"addEntryButton"_s);
        m_addButton->setMinimumHeight(48);
        theme::setRole(m_addButton, "financePrimaryButton");
        connect(m_addButton, &QPushButton::clicked, this, [this] { openEntrySheet(); });
    }

    showFigures();
    // The task starts at once and runs on after the returned object is dropped. With no company it
    // finishes here, so loaded() is emitted before a caller can connect; isLoading() is then
    // already false.
    loadData();
}

void CashInHandScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Null without the create right. The button keeps 24 pixels from the right and bottom edges:
    // in a screen of 800 by 600, one of 140 by 48 goes to 636, 528. It is raised because it
    // overlaps the pages.
    if (m_addButton) {
        m_addButton->adjustSize();
        m_addButton->move(width() - m_addButton->width() - 24, height() - m_addButton->height() - 24);
        m_addButton->raise();
    }
}

void CashInHandScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_pages->setCurrentIndex(loading ? FundsSpinnerPage : FundsContentPage);
}

void CashInHandScreen::showFigures()
{
    // The total is cash plus bank alone: 1200 and 800 give 2000. The openings are shown below and
    // not added here.
    m_total->setText(fmt::rupees2(m_balances.cash + m_balances.bank));
    m_cash->setText(fmt::rupees2(m_balances.cash));
    m_bank->setText(fmt::rupees2(m_balances.bank));
    m_openingCash->setText(u"Opening Cash: ₹"_s + fmt::fixed2(m_openings.openingCash));
    m_openingBank->setText(u"Opening Bank: ₹"_s + fmt::fixed2(m_openings.openingBank));
}

QCoro::Task<void> CashInHandScreen::loadData()
{
    if (m_companyId.isEmpty()) {
        setLoading(false);
        Q_EMIT loaded();
        co_return;
    }
    QPointer<CashInHandScreen> self(this);
    setLoading(true);
    // Each falls back on this machine's copy or keeps what is shown; none throws.
    auto balancing = FundsService::balances(m_companyId);
    const FundsBalances balances = co_await balancing;
    if (!stillShown(self))
        co_return;
    auto opening = FundsService::openings(m_companyId);
    const FundsSnapshot openings = co_await opening;
    if (!stillShown(self))
        co_return;
    auto listing = m_entries->load(m_companyId);
    co_await listing;
    if (!stillShown(self))
        co_return;
    // Stored only now, so balances() and the labels keep their old values until every read is
    // through, and then change together.
    m_balances = balances;
    m_openings = openings;
    showFigures();
    setLoading(false);
    Q_EMIT loaded();
}

QCoro::Task<bool> CashInHandScreen::addEntry(finance::ManualEntryInput input)
{
    if (m_companyId.isEmpty())
        co_return false;
    // Read again though the dialog has checked the same input, because this method can also be
    // called without it. A refusal is shown and nothing is sent.
    const finance::ManualEntryReading reading = finance::readManualEntry(input, QDateTime::currentDateTime());
    if (!reading.entry) {
        showSnackBar(this, reading.error, SnackKind::Warning);
        co_return false;
    }
    QPointer<CashInHandScreen> self(this);
    auto adding = FundsService::addEntry(AppGlobals::session(), m_companyId, *reading.entry);
    auto step = resultIfShown(
        this, std::move(adding), StepFailure { .logContext = u"Error saving fund entry: "_s });
    const std::optional<FundEntry> added = co_await step;
    // The reload is awaited, so a caller that resumes on a screen still shown finds it finished.
    if (added && stillShown(self))
        co_await loadData();
    // Tells of the write, not of the reload, which is skipped when the screen is gone.
    co_return added.has_value();
}

QCoro::Task<bool> CashInHandScreen::setOpenings(QString cashText, QString bankText)
{
    if (m_companyId.isEmpty())
        co_return false;
    const finance::OpeningsReading openings = finance::readOpenings(cashText, bankText);
    // One error refuses both amounts, so the openings are saved as a pair or not at all.
    if (!openings.error.isEmpty()) {
        showSnackBar(this, openings.error, SnackKind::Warning);
        co_return false;
    }
    QPointer<CashInHandScreen> self(this);
    // Bank is passed before cash, the reverse of this method's own parameter order.
    auto saving
        = FundsService::saveOpenings(AppGlobals::session(), m_companyId, openings.bank, openings.cash);
    auto step = doneIfShown(
        this, std::move(saving), StepFailure { .logContext = u"Error saving opening balances: "_s });
    const bool done = co_await step;
    if (done && stillShown(self))
        co_await loadData();
    co_return done;
}

QCoro::Task<bool> CashInHandScreen::deleteEntry(FundEntry entry)
{
    if (m_companyId.isEmpty())
        co_return false;
    QPointer<CashInHandScreen> self(this);
    // The spinner covers the list while the delete runs, so no second row can be clicked. Each way
    // out on a screen still shown must end it: loadData() does so after a success, the else branch
    // after a failure.
    setLoading(true);
    // The delete of an automatic entry reaches the record it came from, and the message prefix
    // says so.
    const StepFailure failure { .logContext = u"Error deleting fund entry: "_s,
        .snackPrefix = finance::isAutomatic(entry) ? u"Error deleting original record: "_s : u"Error: "_s };
    auto deleting = deleteFundEntry(AppGlobals::session(), m_companyId, entry);
    auto step = doneIfShown(this, std::move(deleting), failure);
    const bool done = co_await step;
    if (!stillShown(self))
        co_return done;
    if (done)
        co_await loadData();
    else
        setLoading(false);
    co_return done;
}

QCoro::Task<void> CashInHandScreen::openEntrySheet()
{
    QPointer<CashInHandScreen> self(this);
    auto *dialog = new finance::FundEntryDialog;
    // Read when accepted: the navigator deletes the dialog once it closed.
    auto input = std::make_shared<std::optional<finance::ManualEntryInput>>();
    // The holder is shared by the lambda and this coroutine, so it outlives the dialog. It stays
    // empty when the dialog is cancelled, which ends the action below.
    connect(dialog, &QDialog::accepted, dialog, [dialog, input] { *input = dialog->input(); });
    auto showing = Navigator::instance().showDialog(dialog);
    co_await showing;
    if (!stillShown(self) || !*input)
        co_return;
    co_await addEntry(**input);
}

QCoro::Task<void> CashInHandScreen::openOpeningsDialog()
{
    QPointer<CashInHandScreen> self(this);
    auto *dialog = new finance::OpeningsDialog(m_openings.openingCash, m_openings.openingBank);
    // Both raw texts are kept, or neither after a cancel; setOpenings() turns them into amounts.
    auto texts = std::make_shared<std::optional<std::pair<QString, QString>>>();
    connect(dialog, &QDialog::accepted, dialog,
        [dialog, texts] { *texts = std::pair(dialog->cashText(), dialog->bankText()); });
    auto showing = Navigator::instance().showDialog(dialog);
    co_await showing;
    if (!stillShown(self) || !*texts)
        co_return;
    co_await setOpenings((*texts)->first, (*texts)->second);
}

// Takes the entry by value: the model's rows may change while the question is open, and the delete
// must still mean the row that was clicked.
QCoro::Task<void> CashInHandScreen::confirmDelete(FundEntry entry)
{
    QPointer<CashInHandScreen> self(this);
    auto asking = askConfirmation(
        u"Delete Entry?"_s, finance::deleteConfirmationText(entry), u"Delete"_s, theme::twRed600);
    const bool confirmed = co_await asking;
    if (confirmed && stillShown(self))
        co_await deleteEntry(entry);
}

} // namespace sorvik
