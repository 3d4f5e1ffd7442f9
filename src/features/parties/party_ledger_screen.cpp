/*
 * Builds a party's ledger page and runs what can be done from it. The constructor lays out the
 * widgets, connects the model and starts loadLedger(); the model's signals then lead back to
 * showHead() for the balance card and showRows() for the list area. Taps and buttons start
 * coroutines that wait for a sheet, dialog or pushed screen, check that this screen is still
 * shown, and then reload or redraw. m_party is shared with the sheets and the opener, so values
 * written to it reach them too, while m_balance holds the figure on display.
 */
#include "features/parties/party_ledger_screen.h"

#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/select_list.h"
#include "core/date_bounds.h"
#include "core/debug_log.h"
#include "core/documents/sales_kinds.h"
#include "core/error_text.h"
#include "core/number_format.h"
#include "core/party_balance_words.h"
#include "core/payments/payment_writes.h"
#include "core/permission_names.h"
#include "core/records/record_fields.h"
#include "features/parties/ledger_labels.h"
#include "features/parties/ledger_party_edit_sheet.h"
#include "features/parties/ledger_payment_save.h"
#include "features/parties/ledger_payment_sheet.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_ledger_row_delegate.h"
#include "features/parties/party_ledger_rows_model.h"
#include "shared/desktop/busy_page.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/list_tap_filter.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using Parties = backend::columns::Parties;

namespace {

// The one permission area asked here, for editing as well as for deleting.
const QString kLedgerArea = permission::area::parties;
// Indexes into m_pages, so the order must match the addWidget() calls in the constructor.
enum LedgerPage { LedgerSpinnerPage, LedgerEmptyPage, LedgerListPage };
// Starts at 1 because QVariant::toInt() gives 0 for a value that isn't a number, and 0 must not
// match an action.
enum LedgerPaymentAction { EditLedgerPayment = 1, DeleteLedgerPayment };

QString ledgerDayMonth(const QDate &day)
{
    return QStringLiteral("%1/%2").arg(day.day()).arg(day.month());
}

} // namespace

PartyLedgerScreen::PartyLedgerScreen(std::shared_ptr<backend::Record> party, QWidget *parent)
    : QWidget(parent)
    , m_party(std::move(party))
    , m_model(new parties::PartyLedgerRowsModel(this))
{
    setObjectName(QStringLiteral("partyLedgerScreen"));
    // Read once while building: without it the edit button and both payment buttons are not
    // created at all, so a later change of permission shows only on a new screen.
    const bool canEdit = StaffPermissions::hasAccess(kLedgerArea, QStringLiteral("edit"));
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(QIcon(QStringLiteral(":/images/icon_back.svg")));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    bar->addWidget(back);
    m_title = parties::boldLabel(QString(), 1.2);
    m_title->setObjectName(QStringLiteral("partyLedgerTitle"));
    bar->addWidget(m_title, 1);
    if (canEdit) {
        auto *edit = new QToolButton;
        edit->setObjectName(QStringLiteral("editPartyButton"));
        edit->setIcon(QIcon(QStringLiteral(":/images/sales_icon_edit.svg")));
        edit->setToolTip(QStringLiteral("Edit Party Details"));
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, [this] { showEditSheet(); });
        bar->addWidget(edit);
    }
    layout->addLayout(bar);

    auto *card = new QVBoxLayout;
    m_typeLabel = new QLabel;
    m_typeLabel->setObjectName(QStringLiteral("ledgerPartyType"));
    card->addWidget(m_typeLabel);
    card->addWidget(parties::boldLabel(QStringLiteral("NET BALANCE"), 0.85));
    m_amount = parties::boldLabel(QString(), 1.6);
    m_amount->setObjectName(QStringLiteral("ledgerBalanceAmount"));
    card->addWidget(m_amount);
    m_status = parties::boldLabel(QString());
    m_status->setObjectName(QStringLiteral("ledgerBalanceStatus"));
    card->addWidget(m_status);
    m_phone = new QLabel;
    m_phone->setObjectName(QStringLiteral("ledgerPartyPhone"));
    card->addWidget(m_phone);
    layout->addLayout(card);

    if (canEdit) {
        auto *buttons = new QHBoxLayout;
        auto *in = new QPushButton(
            QIcon(QStringLiteral(":/images/parties_payment_in.svg")), QStringLiteral("Payment In"));
        in->setObjectName(QStringLiteral("ledgerPaymentInButton"));
        parties::paintText(in, parties::receiveGreen());
        auto *out = new QPushButton(
            QIcon(QStringLiteral(":/images/parties_payment_out.svg")), QStringLiteral("Payment Out"));
        out->setObjectName(QStringLiteral("ledgerPaymentOutButton"));
        parties::paintText(out, parties::payRed());
        for (QPushButton *button : { in, out }) {
            button->setMinimumHeight(40);
            buttons->addWidget(button);
        }
        connect(in, &QPushButton::clicked, this, [this] { showPaymentSheet(true); });
        connect(out, &QPushButton::clicked, this, [this] { showPaymentSheet(false); });
        layout->addLayout(buttons);
    }

    auto *historyBar = new QHBoxLayout;
    historyBar->addWidget(parties::boldLabel(QStringLiteral("TRANSACTION HISTORY"), 0.9), 1);
    m_rangeChip = new QPushButton(QStringLiteral("Filter"));
    m_rangeChip->setObjectName(QStringLiteral("ledgerRangeChip"));
    connect(m_rangeChip, &QPushButton::clicked, this, [this] { pickRange(); });
    historyBar->addWidget(m_rangeChip);
    m_clearRange = new QPushButton(QStringLiteral("\u00D7"));
    m_clearRange->setObjectName(QStringLiteral("ledgerClearRange"));
    m_clearRange->setToolTip(QStringLiteral("Clear"));
    m_clearRange->setVisible(false);
    connect(m_clearRange, &QPushButton::clicked, this, [this] { setRange(std::nullopt); });
    historyBar->addWidget(m_clearRange);
    layout->addLayout(historyBar);

    m_pages = new QStackedWidget;
    m_pages->addWidget(busyPage());
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("ledgerEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_empty);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("ledgerList"));
    m_list->setModel(m_model);
    // The view doesn't take ownership of a delegate; the parent given here deletes it with the
    // list.
    m_list->setItemDelegate(new parties::PartyLedgerRowDelegate(m_list));
    // Lets the view measure one row and use that size for the rest. This holds because sizeHint()
    // depends on the font and not on the entry; rows of varying height would need it off.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pages->addWidget(m_list);
    layout->addWidget(m_pages, 1);

    auto *taps = new ListTapFilter(m_list);
    connect(taps, &ListTapFilter::tapped, this, [this](const QModelIndex &index) { openEntry(index.row()); });
    // Comes after the model's reset, so the rows are already new when the head is drawn. The
    // balance goes into both m_balance and the shared record, to keep the card and the opener's
    // data in step.
    connect(
        m_model, &parties::PartyLedgerRowsModel::headLoaded, this, [this](const parties::LedgerHead &head) {
            m_balance = head.balance;
            m_party->insert(Parties::balance, head.balance.toStored());
            // The head may come without party details. If present, these four fields are copied
            // and the record's others, such as the party type, stay as they were.
            if (head.party) {
                for (const QString &key :
                    { Parties::partyName, Parties::phoneNumber, Parties::address, Parties::gstin }) {
                    m_party->insert(key, head.party->value(key));
                }
            }
            showHead();
        });
    // Both signals are needed: loadingChanged brings up the spinner when a load begins, but its
    // end is signalled before the rows are swapped, so modelReset has to choose the page again for
    // the new rows.
    connect(m_model, &parties::PartyLedgerRowsModel::loadingChanged, this, [this] { showRows(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showRows(); });

    // Title, type and phone come from the record passed in, so they are readable before the first
    // reply.
    showHead();
    // Not awaited: a QCoro task starts at once and runs on after its Task object is dropped.
    loadLedger();
}

bool PartyLedgerScreen::isCustomer() const
{
    return records::textField(*m_party, Parties::partyType) == QStringLiteral("Customer");
}

// Redraws the header from m_party and m_balance without reading anything from the backend. Callers
// update those two first.
void PartyLedgerScreen::showHead()
{
    const QString name = records::textField(*m_party, Parties::partyName);
    m_title->setText(name.isEmpty() ? QStringLiteral("Ledger") : name);
    m_typeLabel->setText(records::textField(*m_party, Parties::partyType));
    m_amount->setText(balances::balanceAmountText(m_balance));
    m_status->setText(balances::ledgerBalanceLabel(m_balance));
    const QColor tone = parties::toneColor(balances::balanceTone(m_balance));
    // A settled balance has its amount in the normal text colour, while the status below keeps the
    // tone's colour.
    parties::paintText(
        m_amount, balances::balanceTone(m_balance) == balances::BalanceTone::Settled ? theme::text : tone);
    parties::paintText(m_status, tone);
    const QString phone = records::textField(*m_party, Parties::phoneNumber);
    m_phone->setText(phone);
    m_phone->setVisible(!phone.isEmpty());
}

void PartyLedgerScreen::showRows()
{
    // The spinner is for an empty list only. A reload with rows on display keeps them visible
    // until the new ones replace them.
    if (m_model->loading() && m_model->rowCount() == 0) {
        m_pages->setCurrentIndex(LedgerSpinnerPage);
        return;
    }
    if (m_model->rowCount() == 0) {
        m_empty->setText(m_range ? QStringLiteral("No transactions in this range")
                                 : QStringLiteral("No transactions yet"));
        m_pages->setCurrentIndex(LedgerEmptyPage);
        return;
    }
    m_pages->setCurrentIndex(LedgerListPage);
}

// Uses the range set at the moment of the call. No member is touched after the wait, so this
// coroutine needs no check that the screen still exists.
QCoro::Task<void> PartyLedgerScreen::loadLedger()
{
    auto loadTask = m_model->load(records::textField(*m_party, QStringLiteral("id")), m_range);
    co_await loadTask;
}

// std::nullopt removes the filter. m_range has to be stored before loadLedger(), which reads it,
// and showRows() later picks the empty text by it.
void PartyLedgerScreen::setRange(std::optional<parties::LedgerRange> range)
{
    m_range = range;
    // Day and month without the year: 1 April to 30 June reads "1/4 – 30/6".
    m_rangeChip->setText(range
            ? ledgerDayMonth(range->first) + QStringLiteral(" \u2013 ") + ledgerDayMonth(range->last)
            : QStringLiteral("Filter"));
    m_clearRange->setVisible(range.has_value());
    loadLedger();
}

namespace {

// Asks for one day; nothing when the picker was cancelled. The day is read
// when accepted: the navigator deletes the dialog once it closed.
QCoro::Task<std::optional<QDate>> pickLedgerDay(QDate initial, DateBounds bounds, QString title)
{
    auto *dialog = new DatePickerDialog(initial, bounds);
    dialog->setWindowTitle(title);
    // A default QDate is invalid and stays so unless the dialog is accepted, which is how a cancel
    // is recognised below. Shared ownership keeps the date alive after the dialog is deleted.
    auto chosen = std::make_shared<QDate>();
    QObject::connect(
        dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->selectedDate(); });
    co_await Navigator::instance().showDialog(dialog);
    if (!chosen->isValid())
        co_return std::nullopt;
    co_return QDate(*chosen);
}

} // namespace

// Asks for the first day, then the last. Cancelling either one leaves the present range and rows
// untouched, because setRange() is reached only with both days.
QCoro::Task<void> PartyLedgerScreen::pickRange()
{
    QPointer<PartyLedgerScreen> self(this);
    const DateBounds bounds = documentDateBounds(QDate::currentDate());
    const QDate today = QDate::currentDate();
    auto firstTask = pickLedgerDay(m_range ? m_range->first : today, bounds, QStringLiteral("First day"));
    const std::optional<QDate> from = co_await firstTask;
    if (!stillShown(self) || !from)
        co_return;
    // The second picker starts at the chosen first day, so the range can't run backwards.
    const DateBounds rest { *from, bounds.last };
    // The preselected day must lie within those bounds too. With an old range ending 10 May and a
    // new first day of 15 May, qMax gives 15 May.
    auto lastTask = pickLedgerDay(
        m_range ? qMax(m_range->last, *from) : qMax(today, *from), rest, QStringLiteral("Last day"));
    const std::optional<QDate> to = co_await lastTask;
    if (!stillShown(self) || !to)
        co_return;
    setRange(parties::LedgerRange { *from, *to });
}

// Bills open their document and payments their actions; an opening, a note or a bill without an id
// does nothing. The row check also covers an invalid index, whose row is -1.
QCoro::Task<void> PartyLedgerScreen::openEntry(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    // A copy, since a reload may replace the model's rows during the waits below and leave a
    // reference dangling.
    const parties::LedgerEntry entry = m_model->entryAt(row);
    if (entry.kind == parties::LedgerEntry::Kind::Bill && !entry.billId.isEmpty())
        co_await openBill(entry.billId, entry.documentTable);
    else if (entry.kind == parties::LedgerEntry::Kind::Payment)
        co_await showPaymentActions(entry);
}

QCoro::Task<void> PartyLedgerScreen::openBill(QString billId, QString table)
{
    QPointer<PartyLedgerScreen> self(this);
    // The entry's own table decides between the sale and the purchase screen, not the type of the
    // party.
    const bool customer = table == documents::invoiceKind().headerTable;
    std::optional<backend::Record> bill;
    // A failed read is logged and leaves bill empty, so the check after it ends the method with
    // the ledger still on screen.
    try {
        auto readTask = backend::backend()
                            .from(table)
                            .select(backend::selectList({ QStringLiteral("*"),
                                backend::embedded(Parties::table, { Parties::partyName }) }))
                            .eq(QStringLiteral("id"), billId)
                            .single();
        bill = co_await readTask;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Invoice detail error: "), errorText(error));
    }
    if (!stillShown(self) || !bill)
        co_return;
    // The detail route gets the whole record just read, not its id.
    QWidget *detail = Navigator::instance().routes().build(
        customer ? routes::kSaleDetail : routes::kPurchaseDetail, QVariant(*bill));
    co_await pushAndReload(detail);
}

// The pushed screen may have changed the bill or payment, so the ledger is read again once the
// push has finished. A null screen, from a route that built nothing, is ignored.
QCoro::Task<void> PartyLedgerScreen::pushAndReload(QWidget *screen)
{
    if (!screen)
        co_return;
    QPointer<PartyLedgerScreen> self(this);
    co_await Navigator::instance().push(screen);
    if (stillShown(self))
        loadLedger();
}

// The entry is taken by value so that it lives in the coroutine's frame for as long as the sheet
// is open.
QCoro::Task<void> PartyLedgerScreen::showPaymentActions(parties::LedgerEntry entry)
{
    QPointer<PartyLedgerScreen> self(this);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("paymentActionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(
        parties::boldLabel(entry.subtype.isEmpty() ? QStringLiteral("Payment") : entry.subtype, 1.1));
    layout->addWidget(new QLabel(fmt::rupees2(entry.amount) + QStringLiteral("  \u2022  ")
        + entry.date.section(QLatin1Char('T'), 0, 0)));
    // Each button closes the sheet with its action number as the result, which arrives below as
    // chosen. The button is returned so that the caller can colour it.
    const auto addAction = [sheet, layout](const QString &text, const QString &objectName, int action) {
        auto *button = new QPushButton(text);
        button->setObjectName(objectName);
        button->setMinimumHeight(40);
        QObject::connect(button, &QPushButton::clicked, sheet,
            [sheet, action] { Navigator::instance().pop(sheet, action); });
        layout->addWidget(button);
        return button;
    };
    // Asked each time the sheet opens, unlike the constructor's single check. Someone with neither
    // permission sees just the payment's title, amount and date.
    if (StaffPermissions::hasAccess(kLedgerArea, QStringLiteral("edit")))
        addAction(
            QStringLiteral("Edit Transaction"), QStringLiteral("editTransactionButton"), EditLedgerPayment);
    if (StaffPermissions::hasAccess(kLedgerArea, QStringLiteral("delete")))
        parties::paintText(
            addAction(QStringLiteral("Delete"), QStringLiteral("deletePaymentButton"), DeleteLedgerPayment),
            parties::payRed());
    const QVariant chosen = co_await Navigator::instance().showBottomSheet(sheet);
    // A null result means the sheet closed without an action. Both actions need the payment's id,
    // so an entry without one stops here as well.
    if (!stillShown(self) || chosen.isNull() || entry.paymentId.isEmpty())
        co_return;
    // Editing passes the payment's id to the route and reloads through pushAndReload(); deletion
    // reloads by itself in deletePayment().
    if (chosen.toInt() == EditLedgerPayment) {
        QWidget *editor
            = Navigator::instance().routes().build(routes::kRecordPayment, QVariant(entry.paymentId));
        co_await pushAndReload(editor);
    } else if (chosen.toInt() == DeleteLedgerPayment)
        co_await deletePayment(entry.paymentId);
}

QCoro::Task<void> PartyLedgerScreen::deletePayment(QString paymentId)
{
    QPointer<PartyLedgerScreen> self(this);
    auto askTask = askConfirmation(QStringLiteral("Delete Payment?"),
        QStringLiteral("This payment will be permanently deleted."), QStringLiteral("Delete"),
        parties::payRed());
    const bool confirmed = co_await askTask;
    // The screen may have closed while the question was open, so this check must come before the
    // use of this below.
    if (!confirmed || !stillShown(self))
        co_return;
    auto deleteTask = payments::deletePartyPayment(AppGlobals::session(), paymentId);
    const StepFailure failure;
    // Two levels of optional: an empty outer one ends the method without message or reload. The
    // inner one, the payment handed back by the deletion, isn't looked at, so an outer value with
    // no payment inside still counts as deleted.
    const std::optional<std::optional<payments::PartyPayment>> deleted
        = co_await resultIfShown(this, std::move(deleteTask), failure);
    if (!deleted)
        co_return;
    showSnackBar(this, QStringLiteral("Payment deleted"), SnackKind::Success);
    loadLedger();
}

// The sheet works on the shared record and starts from the balance on display; moneyIn picks the
// direction it opens with.
QCoro::Task<void> PartyLedgerScreen::showPaymentSheet(bool moneyIn)
{
    QPointer<PartyLedgerScreen> self(this);
    auto *sheet = new LedgerPaymentSheet(m_party, m_balance, moneyIn);
    const QVariant recorded = co_await Navigator::instance().showBottomSheet(sheet);
    if (!stillShown(self) || recorded.isNull())
        co_return;
    // The sheet's result gives the direction for the message, not moneyIn.
    const bool in = recorded.toBool();
    // Taken from the shared record, so the card changes at once and doesn't wait for the reload,
    // whose head then sets the balance again.
    m_balance = balances::partyBalance(*m_party);
    showHead();
    // SnackKind::Error goes with a recorded payment out here; it doesn't report a failure.
    showSnackBar(this, parties::paymentRecordedMessage(in), in ? SnackKind::Success : SnackKind::Error);
    loadLedger();
}

// A save redraws the header from the shared record and leaves the rows alone, with no new read of
// the ledger.
QCoro::Task<void> PartyLedgerScreen::showEditSheet()
{
    QPointer<PartyLedgerScreen> self(this);
    auto *sheet = new LedgerPartyEditSheet(m_party);
    const QVariant saved = co_await Navigator::instance().showBottomSheet(sheet);
    if (!stillShown(self) || saved.isNull())
        co_return;
    showHead();
    showSnackBar(this, QStringLiteral("Updated!"), SnackKind::Success);
}

} // namespace sorvik
