/*
 * Lists the parties in a table, with a search box and a line giving the number of matches above
 * it. A load takes a number, raises the loading flag and awaits the model; when it resumes it
 * touches the screen only if the screen still exists and no newer load has begun. One method then
 * picks the spinner, the table or a message page from the flag and the model's row count. Typing
 * in the box starts a load, and so does coming back from a party's ledger.
 */
#include "features/reports/party_statement_screen.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "features/reports/party_statement_model.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/fitted_columns.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/app_globals.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using namespace Qt::StringLiterals;

namespace {

// Indexes into m_pages, matching the order the constructor inserts them. The last page serves both
// an empty result and a failed load, with different text.
enum StatementPage { StatementSpinnerPage, StatementListPage, StatementEmptyPage };

} // namespace

PartyStatementScreen::PartyStatementScreen(QWidget *parent)
    : QWidget(parent)
    , m_model(new reports::PartyStatementModel(this))
{
    setObjectName(u"PartyStatementScreen"_s);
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
    auto *title = new QLabel(u"Party Statement"_s);
    title->setObjectName(u"screenTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    theme::setRole(title, "sectionTitle");
    barLayout->addWidget(title, 1);
    layout->addWidget(bar);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    m_search = new QLineEdit;
    m_search->setObjectName(u"partySearch"_s);
    m_search->setPlaceholderText(u"Search party by name or type…"_s);
    m_search->setClearButtonEnabled(true);
    theme::setRole(m_search, "statementSearch");
    // Each change of text starts a load at once, with no delay, so several can be waiting
    // together; the number taken in load() decides which one may update the screen.
    connect(m_search, &QLineEdit::textChanged, this, [this] { load(); });
    column->addWidget(m_search);
    m_countLine = new QLabel;
    m_countLine->setObjectName(u"partyCountLine"_s);
    theme::setRole(m_countLine, "statementRowLabel");
    column->addWidget(m_countLine);

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage();

    m_table = new QTableView;
    m_table->setObjectName(u"partyStatementList"_s);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    ui::fitColumnsToContents(m_table);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setCursor(Qt::PointingHandCursor);
    theme::setRole(m_table, "reportTable");
    connect(
        m_table, &QTableView::clicked, this, [this](const QModelIndex &index) { openLedger(index.row()); });

    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    m_errorText = new QLabel(u"No parties found"_s);
    m_errorText->setObjectName(u"partyStatementEmpty"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    theme::setRole(m_errorText, "reportEmptyText");
    emptyLayout->addWidget(m_errorText);
    emptyLayout->addStretch(1);

    m_pages->insertWidget(StatementSpinnerPage, spinnerPage);
    m_pages->insertWidget(StatementListPage, m_table);
    m_pages->insertWidget(StatementEmptyPage, emptyPage);
    column->addWidget(m_pages, 1);
    layout->addWidget(body, 1);

    // load() returns at once when no company is open; this call is then what leaves the screen on
    // the empty page with "0 parties found".
    showState();
    load();
}

void PartyStatementScreen::setSearch(const QString &text)
{
    // Loads through textChanged, so setting the text already in the box starts nothing.
    m_search->setText(text);
}

QCoro::Task<void> PartyStatementScreen::load()
{
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        co_return;
    // If load 1 is still waiting when load 2 starts, m_loadsStarted is 2, so load 1 leaves at the
    // check after the await and m_loading stays true for load 2.
    const int load = ++m_loadsStarted;
    QPointer<PartyStatementScreen> self(this);
    m_loading = true;
    showState();
    QString failure;
    bool current = true;
    try {
        auto loadTask = m_model->load(*companyId, m_search->text());
        current = co_await loadTask;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // self has to be tested first: m_loadsStarted belongs to the screen, which may have been
    // deleted during the await. Until here only locals are written.
    if (!self || load != m_loadsStarted || !current)
        co_return;
    m_loading = false;
    if (!failure.isEmpty()) {
        logError(u"Error fetching parties: "_s, failure);
        m_errorText->setText(u"Error: "_s + failure);
    } else {
        m_errorText->setText(u"No parties found"_s);
    }
    showState();
}

void PartyStatementScreen::showState()
{
    // The count covers every match while the table holds just the windows read so far, so it can
    // exceed rowCount(). load() calls this before the model starts, so the earlier count stays up
    // beside the spinner.
    const qint64 count = m_model->matchCount();
    m_countLine->setText((count == 1 ? u"%1 party found"_s : u"%1 parties found"_s).arg(count));
    if (m_loading)
        m_pages->setCurrentIndex(StatementSpinnerPage);
    else
        m_pages->setCurrentIndex(m_model->rowCount() > 0 ? StatementListPage : StatementEmptyPage);
}

QCoro::Task<void> PartyStatementScreen::openLedger(int row)
{
    // party() indexes the model's list directly, and a load may have emptied it since the row was
    // chosen. An invalid index has row -1 and stops here too.
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    QPointer<PartyStatementScreen> self(this);
    // A copy: the ledger writes its own record back as it works.
    QWidget *ledger = Navigator::instance().routes().build(
        routes::kPartyLedger, QVariant::fromValue(m_model->party(row)));
    auto pushTask = Navigator::instance().push(ledger);
    co_await pushTask;
    // The ledger may have moved the balance: the list reads it again.
    if (self)
        co_await load();
}

} // namespace sorvik
