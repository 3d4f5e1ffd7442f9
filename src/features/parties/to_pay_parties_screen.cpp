/*
 * Shows the owed parties as a searchable list under a total and a count. `fetch` loads the first
 * rows through the model and then the summary, while typing in the search reloads the rows alone.
 * The model's signals drive `showRows`, which picks the spinner, the empty page or the list. The
 * loads are coroutines, so each one checks that the screen is still there before it touches
 * members after a wait.
 */
#include "features/parties/to_pay_parties_screen.h"

#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "features/parties/ledger_labels.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/to_pay_data.h"
#include "features/parties/to_pay_rows_model.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace sorvik {

namespace {

// Used as indexes into `m_pages`, so the order must match the order in which the constructor adds
// the pages.
enum ToPayPage { ToPaySpinnerPage, ToPayEmptyPage, ToPayListPage };

} // namespace

// Ends by showing the spinner and starting the first load, so both need the widgets and
// connections made before them.
ToPayPartiesScreen::ToPayPartiesScreen(QWidget *parent)
    : QWidget(parent)
    , m_model(new parties::ToPayRowsModel(this))
{
    setObjectName(QStringLiteral("ToPayPartiesScreen"));
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(QIcon(QStringLiteral(":/images/icon_back.svg")));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    bar->addWidget(back);
    auto *titles = new QVBoxLayout;
    titles->addWidget(parties::boldLabel(QStringLiteral("To Pay"), 1.25));
    // The count and the total start at zero and keep that until the first summary arrives.
    m_count = new QLabel(parties::toPayCountText(0));
    m_count->setObjectName(QStringLiteral("toPayCount"));
    titles->addWidget(m_count);
    bar->addLayout(titles, 1);
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("toPayRefresh"));
    refresh->setIcon(QIcon(QStringLiteral(":/images/sales_icon_refresh.svg")));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, [this] { fetch(); });
    bar->addWidget(refresh);
    layout->addLayout(bar);

    auto *card = new QHBoxLayout;
    auto *figures = new QVBoxLayout;
    figures->addWidget(parties::boldLabel(QStringLiteral("\u2191 TOTAL TO PAY"), 0.85));
    m_total = parties::boldLabel(fmt::rupees2(Money()), 1.6);
    m_total->setObjectName(QStringLiteral("toPayTotal"));
    QPalette palette = m_total->palette();
    palette.setColor(QPalette::WindowText, parties::payRed());
    m_total->setPalette(palette);
    figures->addWidget(m_total);
    card->addLayout(figures, 1);
    auto *captions = new QVBoxLayout;
    captions->addWidget(new QLabel(QStringLiteral("Suppliers owed")));
    captions->addWidget(new QLabel(QStringLiteral("+ Customer advances")));
    card->addLayout(captions);
    layout->addLayout(card);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("toPaySearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search party name or type..."));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumHeight(36);
    // Each change of the text starts a load of its own; the model discards the replies of the
    // older ones.
    connect(m_searchField, &QLineEdit::textChanged, this, &ToPayPartiesScreen::runFilter);
    layout->addWidget(m_searchField);

    m_pages = new QStackedWidget;
    auto *spinnerPage = busyPage();
    m_pages->addWidget(spinnerPage);
    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *check = parties::boldLabel(QStringLiteral("\u2713"), 2.5);
    check->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(check);
    auto *nothing = parties::boldLabel(QStringLiteral("Nothing to pay!"), 1.1);
    nothing->setObjectName(QStringLiteral("toPayEmptyTitle"));
    nothing->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(nothing);
    auto *clear = new QLabel(QStringLiteral("All balances are clear."));
    clear->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(clear);
    emptyLayout->addStretch(2);
    m_pages->addWidget(empty);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("toPayList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new parties::ToPayTileDelegate(m_list));
    // Lets the view measure one row for all. This holds because the delegate's height depends on
    // the font and not on the row's content.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pages->addWidget(m_list);
    layout->addWidget(m_pages, 1);

    auto *taps = new ListTapFilter(m_list);
    connect(
        taps, &ListTapFilter::tapped, this, [this](const QModelIndex &index) { openLedger(index.row()); });
    // A pull-down: scrolling up again at the very top reloads.
    m_list->viewport()->installEventFilter(this);
    // `loadingChanged` covers the start of a load and one that ends in failure, when no reset
    // comes; `modelReset` covers new rows.
    connect(m_model, &parties::ToPayRowsModel::loadingChanged, this, [this] { showRows(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showRows(); });

    showRows();
    fetch();
}

// The spinner shows until the first fetch is through, and later only when a load runs with no rows
// to show. A reload over existing rows leaves the list visible, so a refresh does not flicker.
void ToPayPartiesScreen::showRows()
{
    if (!m_loaded || (m_model->loading() && m_model->rowCount() == 0))
        m_pages->setCurrentIndex(ToPaySpinnerPage);
    else
        m_pages->setCurrentIndex(m_model->rowCount() == 0 ? ToPayEmptyPage : ToPayListPage);
}

// Loads the rows with the current search text first, so the list appears without waiting for the
// summary.
QCoro::Task<void> ToPayPartiesScreen::fetch()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (!company)
        co_return; // the spinner stays
    // The screen can be closed and deleted during the wait. The guarded pointer makes that
    // visible, so it must be tested before any member is used.
    QPointer<ToPayPartiesScreen> self(this);
    auto rowsTask = m_model->load(*company, m_search);
    co_await rowsTask;
    if (!stillShown(self))
        co_return;
    // The model's signals fired while this was still false and chose the spinner, so the page has
    // to be chosen again here.
    m_loaded = true;
    showRows();
    co_await fetchSummary();
}

// A failure is only logged and leaves the former figures in place.
QCoro::Task<void> ToPayPartiesScreen::fetchSummary()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (!company)
        co_return;
    QPointer<ToPayPartiesScreen> self(this);
    std::optional<parties::ToPaySummary> summary;
    try {
        auto summaryTask = parties::fetchToPaySummary(*company);
        summary = co_await summaryTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("ToPayPartiesScreen fetch: "), errorText(error));
    }
    // The screen is checked again because a second wait has passed since the check in `fetch`.
    if (!stillShown(self) || !summary)
        co_return;
    m_count->setText(parties::toPayCountText(summary->count));
    m_total->setText(fmt::rupees2(summary->total));
}

bool ToPayPartiesScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A positive delta means scrolling up, and the value 0 means the list is at its top. The
    // loading check keeps a burst of wheel steps from starting a load for each step. The event is
    // not consumed, so the list still gets it.
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->angleDelta().y() > 0 && m_list->verticalScrollBar()->value() == 0 && !m_model->loading())
            fetch();
    }
    return QWidget::eventFilter(watched, event);
}

void ToPayPartiesScreen::runFilter(const QString &query)
{
    // Stored before the company check, so a later `fetch` uses this text even if no load can start
    // now. The summary is not read again because it does not depend on the search.
    m_search = query;
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (company)
        m_model->load(*company, m_search);
}

QCoro::Task<void> ToPayPartiesScreen::openLedger(int row)
{
    // Guards `rowAt`, which does no check of its own; an invalid index has row -1.
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    QPointer<ToPayPartiesScreen> self(this);
    // The ledger gets its own copy, so a reload that replaces the model's rows does not affect it.
    auto party = std::make_shared<backend::Record>(m_model->rowAt(row));
    co_await Navigator::instance().push(new PartyLedgerScreen(party));
    // Continues once the ledger closes. The balance may have changed there, even to one that no
    // longer belongs in this list, so rows and summary are read again.
    if (stillShown(self))
        fetch();
}

} // namespace sorvik
