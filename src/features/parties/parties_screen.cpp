/*
 * Shows a company's parties in a customer and a supplier tab, with search, adding, editing,
 * deleting and undo. fetchParties loads the rows into m_loaded, runSearch filters them into
 * m_shown, and buildPartyListView picks each tab's share and its spinner, empty or list page.
 * Writes do not patch the lists: after a successful one, and on realtime events, the rows are
 * fetched again. The coroutines hold a QPointer to the screen and test it after each wait, before
 * they touch members.
 */
#include "features/parties/parties_screen.h"

#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/permission_names.h"
#include "features/parties/party_card_delegate.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_form_sheet.h"
#include "features/parties/party_ledger_screen.h"
#include "features/parties/party_list_filter.h"
#include "features/parties/party_options_sheet.h"
#include "features/parties/party_types.h"
#include "features/parties/party_writes.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/responsive.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/snack_bar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using Parties = backend::columns::Parties;

namespace {

const QString kArea = permission::area::parties;
constexpr int kMaxContentWidth = 1320;
// The values are the page indexes in each tab's stacked widget, so their order must match the
// insertWidget calls in buildTab.
enum TabPage { SpinnerPage, EmptyPage, ListPage };

} // namespace

PartiesScreen::PartiesScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partiesScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Title bar.
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("partiesTitleBar"));
    auto *barLayout = new QHBoxLayout(bar);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    barLayout->addWidget(back);
    auto *title = new QLabel(QStringLiteral("Parties Management"));
    title->setObjectName(QStringLiteral("partiesTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    barLayout->addWidget(title, 1);
    outer->addWidget(bar);

    // The content, capped in width and centred on a wide window.
    auto *centring = new QHBoxLayout;
    m_content = new QWidget;
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(16, 8, 16, 8);

    auto *searchRow = new QHBoxLayout;
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("partiesSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search by name, phone..."));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumHeight(36);
    // Each change of the text filters the rows already in memory; no request is sent.
    connect(m_searchField, &QLineEdit::textChanged, this, &PartiesScreen::runSearch);
    searchRow->addWidget(m_searchField, 1);
    m_undoButton = new QToolButton;
    m_undoButton->setObjectName(QStringLiteral("undoDeleteButton"));
    m_undoButton->setText(QStringLiteral("↶"));
    m_undoButton->setToolTip(QStringLiteral("Undo Delete"));
    m_undoButton->setVisible(false);
    connect(m_undoButton, &QToolButton::clicked, this, [this] { undoDelete(); });
    searchRow->addWidget(m_undoButton);
    content->addLayout(searchRow);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("partiesTabs"));
    // Both tabs must exist before buildPartyListView, fetchParties or a search runs, as these
    // write into their widgets.
    m_customers = buildTab(QStringLiteral("customersTab"));
    m_suppliers = buildTab(QStringLiteral("suppliersTab"));
    m_tabs->addTab(m_customers.pages, QStringLiteral("Customers"));
    m_tabs->addTab(m_suppliers.pages, QStringLiteral("Suppliers"));
    content->addWidget(m_tabs, 1);

    centring->addWidget(m_content);
    outer->addLayout(centring, 1);

    // Without the create permission the button is never made, which is why resizeEvent tests the
    // pointer. It belongs to no layout, so that method also has to place it.
    if (StaffPermissions::hasAccess(kArea, QStringLiteral("create"))) {
        m_addButton = new QPushButton(QStringLiteral("+  Add Party"), this);
        m_addButton->setObjectName(QStringLiteral("addPartyButton"));
        m_addButton->setCursor(Qt::PointingHandCursor);
        m_addButton->setMinimumHeight(44);
        theme::setRole(m_addButton, "addPartyButton");
        m_addButton->adjustSize();
        connect(m_addButton, &QPushButton::clicked, this, [this] { showPartySheet(); });
    }

    // The undo button follows the undo window alone: it shows while a deleted party is remembered,
    // and no other code switches it on.
    connect(&m_undo, &parties::PartyUndoWindow::changed, this,
        [this] { m_undoButton->setVisible(m_undo.remembered().has_value()); });

    installFocusRelease(this);
    // Gives both tabs a page before the first load. When no company is set, fetchParties and
    // subscribeRealtime return at once and this state remains.
    buildPartyListView(true);
    buildPartyListView(false);
    fetchParties();
    subscribeRealtime();
}

PartiesScreen::~PartiesScreen()
{
    // There is no channel when the screen was opened without a company, and the backend may
    // already be gone when the screen is destroyed.
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

void PartiesScreen::setUndoWindow(std::chrono::milliseconds window)
{
    m_undo.setWindow(window);
}

// Builds the three pages of one tab and returns pointers to the parts that change later. The
// widgets are owned through their parents, not by the returned struct, and the empty page's text
// stays blank until buildPartyListView sets it.
PartiesScreen::TabView PartiesScreen::buildTab(const QString &objectName)
{
    TabView tab;
    tab.pages = new QStackedWidget;
    tab.pages->setObjectName(objectName);

    auto *spinnerPage = busyPage(QStringLiteral("partiesSpinner"));

    auto *emptyPage = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    auto *people = new QLabel;
    people->setObjectName(QStringLiteral("emptyPartiesIcon"));
    people->setPixmap(QIcon(QStringLiteral(":/images/parties_icon_people.svg")).pixmap(48, 48));
    people->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(people);
    tab.emptyText = new QLabel;
    tab.emptyText->setObjectName(QStringLiteral("emptyPartiesText"));
    tab.emptyText->setAlignment(Qt::AlignCenter);
    theme::setRole(tab.emptyText, "emptyTabText");
    emptyLayout->addWidget(tab.emptyText);
    emptyLayout->addStretch(1);

    // One view over the tab's rows: a search or a load resets the model,
    // never a widget per party.
    auto *listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 8, 0, 72); // room under the last card for the floating button
    tab.rows = new parties::PartyRowsModel(listPage);
    tab.list = new QListView;
    tab.list->setObjectName(objectName + QStringLiteral("List"));
    tab.list->setModel(tab.rows);
    tab.list->setItemDelegate(new parties::PartyCardDelegate(tab.list));
    // Lets the view measure one row and reuse its size for the rest, which spares long lists work
    // but requires the delegate to give every card the same size.
    tab.list->setUniformItemSizes(true);
    tab.list->setSelectionMode(QAbstractItemView::NoSelection);
    tab.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tab.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tab.list->setFrameShape(QFrame::NoFrame);
    tab.list->viewport()->setAutoFillBackground(false);
    tab.list->viewport()->setCursor(Qt::PointingHandCursor);
    // Selection is switched off, so a tap reaches the screen through this filter and not through a
    // selection change.
    auto *taps = new ListTapFilter(tab.list);
    connect(taps, &ListTapFilter::tapped, this, &PartiesScreen::onCardTapped);
    listLayout->addWidget(tab.list);

    tab.pages->insertWidget(SpinnerPage, spinnerPage);
    tab.pages->insertWidget(EmptyPage, emptyPage);
    tab.pages->insertWidget(ListPage, listPage);
    return tab;
}

QCoro::Task<void> PartiesScreen::fetchParties()
{
    // Without a company the spinners stay: there is nothing to show.
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        co_return;
    QPointer<PartiesScreen> self(this);
    // Numbers each load. If load 1 is waiting when a realtime event starts load 2, the answer to
    // load 1 finds 1 against 2 and is dropped, whichever arrives first.
    const int generation = ++m_fetchGeneration;
    setLoading(true);
    try {
        const backend::Records rows = co_await backend::backend()
                                          .from(Parties::table)
                                          .select(QStringLiteral("*"))
                                          .eq(Parties::companyId, *companyId)
                                          .order(Parties::partyName, false, false)
                                          .execute();
        // Overlapping loads: the newest asked wins.
        if (!stillShown(self) || generation != m_fetchGeneration)
            co_return;
        m_loaded = parties::sortedByName(rows);
        // Applies the current search to the new rows. While m_loading is set this only stores the
        // result and keeps the spinner; setLoading(false) below then fills the tabs.
        runSearch(m_searchText);
    } catch (const std::exception &e) {
        // A failed load is only logged. m_loaded keeps its earlier rows, so the tabs go back to
        // showing those.
        logError(QStringLiteral("Error fetching parties: "), errorText(e));
    }
    // An outdated load must leave the spinner alone, since the newer one is still running and will
    // clear it.
    if (stillShown(self) && generation == m_fetchGeneration)
        setLoading(false);
}

void PartiesScreen::subscribeRealtime()
{
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        return;
    // The callbacks hold a weak pointer, as an event may still arrive after the screen is gone.
    QPointer<PartiesScreen> self(this);
    m_channel = backend::backend().channel(QStringLiteral("parties_list_live_") + *companyId);
    // The event's content is ignored; any change to this company's parties reloads the whole list.
    m_channel->on(Parties::table, Parties::companyId, *companyId, [self](const backend::ChangeEvent &) {
        if (stillShown(self))
            self->fetchParties();
    });
    // Changes made while the link was down were never announced.
    m_channel->onReconnect([self] {
        if (stillShown(self))
            self->fetchParties();
    });
    m_channel->subscribe();
}

// Always filters from m_loaded and not from the previous result, so deleting a letter brings rows
// back. The query is kept for later reloads and for the empty text.
void PartiesScreen::runSearch(const QString &query)
{
    m_searchText = query;
    m_shown = parties::searchParties(m_loaded, query);
    buildPartyListView(true);
    buildPartyListView(false);
}

void PartiesScreen::buildPartyListView(bool isCustomer)
{
    TabView &tab = isCustomer ? m_customers : m_suppliers;
    const QString type = isCustomer ? parties::kCustomer : parties::kSupplier;
    // While loading, the rows are left untouched. Whoever clears m_loading has to rebuild the
    // tabs, which setLoading does.
    if (m_loading) {
        tab.pages->setCurrentIndex(SpinnerPage);
        return;
    }
    // The model is updated even when nothing matches, so no old rows wait behind the empty page.
    tab.rows->setRows(parties::partiesOfType(m_shown, type));
    if (tab.rows->rowCount() == 0) {
        tab.emptyText->setText(parties::emptyTabText(type, m_searchText));
        tab.pages->setCurrentIndex(EmptyPage);
        return;
    }
    tab.pages->setCurrentIndex(ListPage);
}

void PartiesScreen::onCardTapped(const QModelIndex &index)
{
    // The record is passed on by value, so a reload that resets the model while the sheet is open
    // does not disturb it.
    showPartyOptions(index.data(parties::PartyRowsModel::RecordRole).toJsonObject());
}

// Opens the options sheet for one party and carries out the choice. The edit and delete
// permissions are read when the sheet is made and handed to it.
QCoro::Task<void> PartiesScreen::showPartyOptions(backend::Record party)
{
    QPointer<PartiesScreen> self(this);
    auto *sheet = new PartyOptionsSheet(party, StaffPermissions::hasAccess(kArea, QStringLiteral("edit")),
        StaffPermissions::hasAccess(kArea, QStringLiteral("delete")));
    // The sheet is the connection's context, so the connection ends with it. The choice travels
    // through the navigator as an int and is matched against the enum below.
    connect(sheet, &PartyOptionsSheet::chosen, sheet, [sheet](PartyOptionsSheet::Choice choice) {
        Navigator::instance().pop(sheet, static_cast<int>(choice));
    });
    const QVariant choice = co_await Navigator::instance().showBottomSheet(sheet);
    // An invalid value means that the sheet closed without a choice.
    if (!stillShown(self) || !choice.isValid())
        co_return;

    switch (choice.toInt()) {
    case PartyOptionsSheet::ViewLedger: {
        // Built before the co_await: g++ 12 may destroy a temporary of a
        // co_await expression twice.
        auto *ledger = new PartyLedgerScreen(std::make_shared<backend::Record>(party));
        co_await Navigator::instance().push(ledger);
        // The ledger worked on its own copy of the record, so balances or details changed there
        // reach this list only through a reload.
        if (stillShown(self))
            fetchParties();
        break;
    }
    case PartyOptionsSheet::EditParty:
        co_await showPartySheet(party);
        break;
    case PartyOptionsSheet::DeleteParty:
        co_await deleteParty(party);
        break;
    default:
        break;
    }
}

// Asks first, then deletes. The result is true once the deletion went through, even if the screen
// has gone by then, and false after a refusal, an error or a screen that went away during the
// question.
QCoro::Task<bool> PartiesScreen::deleteParty(backend::Record party)
{
    QPointer<PartiesScreen> self(this);
    const QString question = QStringLiteral("Are you sure you want to delete '%1'? Their transaction history "
                                            "will remain but the contact will be removed.")
                                 .arg(parties::columnText(party, Parties::partyName));
    auto asking = askConfirmation(
        QStringLiteral("Delete Party?"), question, QStringLiteral("Delete"), parties::payRed());
    const bool confirmed = co_await asking;
    if (!stillShown(self) || !confirmed)
        co_return false;

    try {
        const QString partyId = parties::columnText(party, QStringLiteral("id"));
        co_await parties::deleteParty(AppGlobals::session(), partyId);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error deleting party: "), errorText(e));
        if (stillShown(self))
            showSnackBar(this, parties::kDeleteRefusedMessage, SnackKind::Error);
        co_return false;
    }
    if (!stillShown(self))
        co_return true;
    // Remembered only after the deletion succeeded, and as the full record, because undoDelete
    // hands all of it to restoreParty.
    m_undo.remember(party);
    showSnackBar(this, parties::kPartyDeletedMessage, SnackKind::Success);
    fetchParties();
    co_return true;
}

QCoro::Task<void> PartiesScreen::undoDelete()
{
    // The flag keeps a second click from restoring the same party again while the first request is
    // running.
    if (!m_undo.remembered() || m_undoRunning)
        co_return;
    QPointer<PartiesScreen> self(this);
    // A copy, because the remembered party can be replaced or dropped while the restore is
    // waiting.
    const backend::Record party = *m_undo.remembered();
    m_undoRunning = true;
    setLoading(true);
    try {
        co_await parties::restoreParty(AppGlobals::session(), party);
        if (stillShown(self)) {
            // Another delete may have been remembered meanwhile: keep that one.
            if (m_undo.remembered()
                && m_undo.remembered()->value(QStringLiteral("id")) == party.value(QStringLiteral("id")))
                m_undo.forget();
            m_undoRunning = false;
            fetchParties();
            showSnackBar(this, parties::kPartyRestoredMessage, SnackKind::Success);
        }
    } catch (const std::exception &e) {
        logError(QStringLiteral("Undo failed: "), errorText(e));
    }
    // Reached after success and failure alike. After a failure the party is not forgotten here, so
    // undo can be tried again while it is still remembered.
    if (stillShown(self)) {
        setLoading(false);
        m_undoRunning = false;
    }
}

// Opens the form filled in for the given party, or blank when there is none. The state stays in
// the coroutine, since its editMode picks the message after the sheet has closed.
QCoro::Task<void> PartiesScreen::showPartySheet(std::optional<backend::Record> existingParty)
{
    QPointer<PartiesScreen> self(this);
    const parties::PartyFormState state = existingParty ? parties::PartyFormState::forEdit(*existingParty)
                                                        : parties::PartyFormState::forNew();
    auto *sheet = new PartyFormSheet(state);
    connect(sheet, &PartyFormSheet::finished, sheet,
        [sheet](bool saved) { Navigator::instance().pop(sheet, saved); });
    const QVariant saved = co_await Navigator::instance().showBottomSheet(sheet);
    // A sheet dismissed without an answer gives an invalid QVariant, whose toBool() is false, so
    // it counts as not saved.
    if (!stillShown(self) || !saved.toBool())
        co_return;
    fetchParties();
    showSnackBar(this, parties::partySavedMessage(state.editMode), SnackKind::Success);
}

// Switches both tabs between the spinner and their content. Calls that change nothing return
// early, so overlapping loads do not rebuild the lists for no reason.
void PartiesScreen::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    buildPartyListView(true);
    buildPartyListView(false);
}

void PartiesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On a desktop layout 1600 pixels wide the content stops at 1320 and leaves 280 spare;
    // otherwise QWIDGETSIZE_MAX lifts the limit again.
    m_content->setMaximumWidth(Responsive::isDesktop(this) ? kMaxContentWidth : QWIDGETSIZE_MAX);
    if (m_addButton) {
        // The button floats over the content, so it has to be placed anew at each size and raised
        // above its sibling widgets.
        ui::placeFloatingButton(m_addButton);
        m_addButton->raise();
    }
}

} // namespace sorvik
