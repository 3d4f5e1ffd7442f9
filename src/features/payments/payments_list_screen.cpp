/*
 * Shows a company's payments in a scrolling list and runs the actions on a single payment. Changes
 * of period or search, the refresh button, realtime events and finished actions lead to
 * fetchPayments(), which replaces the rows, while scrolling to the end leads to fetchMore(), which
 * appends to them. The two share m_loading, m_allLoaded and m_generation, and the last lets an
 * answer be dropped when a newer load has begun. The work is done in coroutines that can outlive
 * the widget, so they hold a QPointer and check it after waiting, before touching members.
 */
#include "features/payments/payments_list_screen.h"

#include "backend/backend_client.h"
#include "backend/realtime.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "core/party_postings.h"
#include "core/payments/party_payment.h"
#include "core/payments/payment_save.h"
#include "core/payments/payment_writes.h"
#include "core/payments/payments_window.h"
#include "core/period_presets.h"
#include "core/permission_names.h"
#include "core/records/record_fields.h"
#include "features/payments/payment_card_delegate.h"
#include "features/payments/payments_list_model.h"
#include "features/payments/record_payment_screen.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/delete_loader.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/sheet_choice.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"
#include "shared/desktop/summary_card.h"
#include "shared/pdf/pdf_generator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik {

using Parties = backend::columns::Parties;
using Payments = backend::columns::PartyPayments;

namespace {

// Used when the delete call raises no error but returns no deleted payment.
const QString kNoRowsDeleted
    = QStringLiteral("Could not delete. Check permissions or if the item still exists.");

// The options of one payment: its card (arrow, party, note or type, the
// date line, the amount), then the choices the staff's rights allow; closes
// with "edit", "complete", "pdf" or "delete".
QWidget *makePaymentOptionsSheet(const payments::PartyPayment &payment)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("paymentOptionsSheet"));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 20, 20, 20);
    ui::SummaryCard card;
    card.badge = payments::paymentArrow(payment);
    card.title = payments::paymentPartyName(payment);
    card.titleName = QStringLiteral("paymentPartyName");
    card.lines = { payments::paymentDetail(payment),
        QStringLiteral("Date: ") + payments::paymentDay(payment) + QStringLiteral("  \u2022  ")
            + payment.paymentMode + QStringLiteral("  \u2022  ") + payment.paymentStatus };
    card.amount = payments::paymentAmountAsStored(payment);
    card.amountColour = payments::isPaymentIn(payment) ? ui::kGreen : ui::kRed;
    layout->addWidget(ui::makeSummaryCard(card));

    if (StaffPermissions::hasAccess(permission::area::parties, QStringLiteral("edit")))
        layout->addWidget(ui::makeSheetChoice(sheet, QStringLiteral("Edit Payment"), QStringLiteral("edit"),
            QStringLiteral("editPaymentButton")));
    // Offered only while the payment is pending, and under the "payment_logs" right, whereas
    // editing and deleting ask for the parties right. A user may therefore see this choice without
    // those two, or the reverse.
    if (payment.isPending()
        && StaffPermissions::hasAccess(QStringLiteral("payment_logs"), QStringLiteral("edit")))
        layout->addWidget(ui::makeSheetChoice(sheet, QStringLiteral("Mark Completed"),
            QStringLiteral("complete"), QStringLiteral("markCompletedButton")));
    // The one choice with no condition, so the sheet has at least this entry for staff without
    // edit or delete rights.
    layout->addWidget(ui::makeSheetChoice(
        sheet, QStringLiteral("Generate PDF"), QStringLiteral("pdf"), QStringLiteral("generatePdfButton")));
    if (StaffPermissions::hasAccess(permission::area::parties, QStringLiteral("delete")))
        layout->addWidget(ui::makeSheetChoice(sheet, QStringLiteral("Delete Payment"),
            QStringLiteral("delete"), QStringLiteral("deletePaymentButton"), "paymentsDelete", true));
    return sheet;
}

} // namespace

PaymentsListScreen::PaymentsListScreen(bool pendingOnly, QWidget *parent)
    : QWidget(parent)
    , m_pendingOnly(pendingOnly)
{
    setObjectName(QStringLiteral("paymentsListScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *back = nullptr;
    QWidget *bar = ui::makeTitleBar(
        pendingOnly ? QStringLiteral("Pending Payments") : QStringLiteral("Payment History"), QString(),
        &back);
    connect(back, &QToolButton::clicked, this, [this] { Navigator::instance().pop(this); });
    connect(ui::addRefreshAction(bar), &QToolButton::clicked, this, [this] { fetchPayments(); });
    layout->addWidget(bar);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 12, 16, 8);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("paymentsSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search by party or note..."));
    auto *searchPause = new QTimer(this);
    searchPause->setSingleShot(true);
    searchPause->setInterval(250);
    // Each keystroke restarts the single-shot timer, so letters typed less than 250 ms apart cause
    // one load, not one each. textEdited reports only the user's typing, so the setText() and
    // clear() calls made by setSearch() and setPeriod() do not start it.
    connect(m_searchField, &QLineEdit::textEdited, searchPause, qOverload<>(&QTimer::start));
    connect(searchPause, &QTimer::timeout, this, [this] { setSearch(m_searchField->text()); });
    header->addWidget(m_searchField);
    header->addWidget(ui::makeSectionLabel(QStringLiteral("FILTER BY DATE")));
    m_periodBox = new QComboBox(this);
    m_periodBox->setObjectName(QStringLiteral("periodBox"));
    m_periodBox->addItems(periodPresetNames());
    // activated is emitted for a choice by the user, not for setCurrentText(), so setPeriod() can
    // set the box without calling itself again.
    connect(m_periodBox, &QComboBox::activated, this, [this] { setPeriod(m_periodBox->currentText()); });
    header->addWidget(m_periodBox);
    if (pendingOnly) {
        auto *note = new QLabel(QStringLiteral("Showing only Bank/Cheque Pending transfers"), this);
        theme::setRole(note, "paymentsPendingNote");
        header->addWidget(note);
    }
    layout->addLayout(header);

    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    // The order in which pages are added matters: showRows() selects them by number, 0 for the
    // spinner, 1 for the empty label and 2 for the list.
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));
    auto *empty = new QLabel(QStringLiteral("No payments found."), bodyHost);
    empty->setObjectName(QStringLiteral("noPaymentsLabel"));
    empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(empty);
    m_model = new payments::PaymentsListModel(this);
    m_list = new QListView(bodyHost);
    m_list->setObjectName(QStringLiteral("paymentsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new payments::PaymentCardDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view lay out many rows without asking for the size of each one. It holds because
    // the delegate returns the same height for every payment.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // showPaymentOptions takes the payment by value, so the sheet and the action that follows keep
    // their own copy even if a reload replaces the rows while the sheet is open.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() < m_model->rows().size())
            showPaymentOptions(m_model->rows().at(index.row()));
    });
    // Asks for more within 4 pixels of the end: with a maximum of 1000, from 996 on. The signal
    // can fire many times there, and fetchMore() itself turns away the surplus calls.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_list->verticalScrollBar()->maximum() - 4)
            fetchMore();
    });
    m_body->addWidget(m_list);
    layout->addWidget(bodyHost, 1);

    m_recordButton = ui::makeFilledButton(
        QStringLiteral("+ Record Payment"), ui::kGreen, QStringLiteral("recordPaymentButton"));
    // The button belongs to no layout. It floats over the list, so it is raised above its
    // siblings, and resizeEvent() places it again whenever the screen changes size.
    m_recordButton->setParent(this);
    m_recordButton->raise();
    connect(m_recordButton, &QPushButton::clicked, this, [this] { openRecordPayment({}); });
    // Shown only to whom the recording screen would not refuse.
    m_recordButton->setVisible(payments::mayRecordPayment(AppGlobals::session(), true));

    installFocusRelease(this);
    // Comes after the widgets are built because the coroutine runs at once up to its first wait,
    // and on that stretch showRows() already uses the stack and the model.
    fetchPayments();
    subscribeRealtime();
}

PaymentsListScreen::~PaymentsListScreen()
{
    // The channel is null when the screen was opened without a company. The backend is checked as
    // well, since backend() is called here only while one exists.
    if (m_channel && backend::hasBackend())
        backend::backend().removeChannel(m_channel);
}

void PaymentsListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ui::placeFloatingButton(m_recordButton);
}

const QList<payments::PartyPayment> &PaymentsListScreen::shownPayments() const
{
    return m_model->rows();
}

// Choosing a period drops the search: field and stored text are both emptied before the load, so
// the request carries the new period alone.
void PaymentsListScreen::setPeriod(const QString &preset)
{
    m_period = preset;
    m_periodBox->setCurrentText(preset);
    m_searchField->clear();
    m_search.clear();
    fetchPayments();
}

void PaymentsListScreen::setSearch(const QString &text)
{
    // When the call comes from the timer the field already holds this text, and setting it again
    // would move the user's cursor to the end. Other callers get the field brought into line with
    // the search.
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    m_search = text;
    fetchPayments();
}

void PaymentsListScreen::showRows()
{
    // The spinner is for a load with nothing to show yet. During a reload the earlier rows stay
    // visible until the new ones replace them, which avoids a flash on each realtime event.
    if (m_loading && m_model->rowCount() == 0)
        m_body->setCurrentIndex(0);
    else
        m_body->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 2);
}

QCoro::Task<void> PaymentsListScreen::fetchPayments()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (!company)
        co_return; // stays on its spinner
    QPointer<PaymentsListScreen> self(this);
    // Each full load takes the next number and compares it after waiting. If a search for "a" runs
    // as 5 and "ab" then starts as 6, the answer to 5 finds 6 in m_generation and is dropped, even
    // when it arrives last. The new number also makes a fetchMore() result still under way
    // obsolete.
    const int generation = ++m_generation;
    m_loading = true;
    showRows();
    payments::PaymentsWindowRequest request;
    request.companyId = *company;
    request.range = periodRange(m_period, QDate::currentDate());
    request.pendingOnly = m_pendingOnly;
    request.search = m_search;
    try {
        const QList<payments::PartyPayment> rows = co_await payments::loadPaymentsWindow(request);
        // Overlapping loads: the newest asked wins.
        if (!stillShown(self) || generation != m_generation)
            co_return;
        m_model->setRows(rows);
        // A window shorter than the limit means that nothing follows it. When the rows exactly
        // fill the last window, one further request, which returns nothing, is needed to find that
        // out.
        m_allLoaded = rows.size() < request.limit;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching payments: "), describeError(error));
        // The screen is checked first because m_generation is a member and must not be read once
        // the widget is gone. After a failed load the earlier rows and m_allLoaded are left as
        // they were, and paymentsFetched is still emitted.
        if (!stillShown(self) || generation != m_generation)
            co_return;
    }
    m_loading = false;
    showRows();
    Q_EMIT paymentsFetched();
}

QCoro::Task<void> PaymentsListScreen::fetchMore()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    // Without the m_loading test, repeated scroll signals would request the same window again and
    // append its rows twice.
    if (!company || m_loading || m_allLoaded)
        co_return;
    QPointer<PaymentsListScreen> self(this);
    // Read but not raised: a further window belongs to the full load it continues, and must not
    // make that load's rows count as outdated.
    const int generation = m_generation;
    m_loading = true;
    payments::PaymentsWindowRequest request;
    request.companyId = *company;
    request.range = periodRange(m_period, QDate::currentDate());
    request.pendingOnly = m_pendingOnly;
    request.search = m_search;
    // The last row held marks where the next window continues. The period, search and pending
    // filter have to match those of the rows already shown, so they are filled in as in
    // fetchPayments().
    if (!m_model->rows().isEmpty())
        request.last = m_model->rows().last();
    try {
        const QList<payments::PartyPayment> rows = co_await payments::loadPaymentsWindow(request);
        if (!stillShown(self) || generation != m_generation)
            co_return;
        // Reached only if no newer full load has begun; otherwise rows of the former period or
        // search would end up below the new ones.
        m_model->appendRows(rows);
        m_allLoaded = rows.size() < request.limit;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Error fetching payments: "), describeError(error));
        if (!stillShown(self))
            co_return;
    }
    m_loading = false;
}

void PaymentsListScreen::subscribeRealtime()
{
    if (!AppGlobals::currentCompanyId)
        return;
    const QString companyId = *AppGlobals::currentCompanyId;
    m_channel = backend::backend().channel(QStringLiteral("payments_list_live_") + companyId);
    QPointer<PaymentsListScreen> self(this);
    // The event's content is not used: a change to this company's payments reloads the list from
    // its first window, so rows added by scrolling have to be fetched again. The callback holds
    // the QPointer, not the bare pointer, as it may run after the screen has closed.
    m_channel->on(Payments::table, Payments::companyId, companyId, [self](const backend::ChangeEvent &) {
        if (stillShown(self))
            self->fetchPayments();
    });
    m_channel->subscribe();
}

// An invalid variant opens an empty form, and an id opens that payment for editing. The list
// reloads on return whether or not something was saved.
QCoro::Task<void> PaymentsListScreen::openRecordPayment(QVariant paymentId)
{
    QPointer<PaymentsListScreen> self(this);
    auto pushTask = Navigator::instance().push(new RecordPaymentScreen(
        paymentId.isValid() ? std::optional<QString>(paymentId.toString()) : std::nullopt));
    co_await pushTask;
    if (stillShown(self))
        fetchPayments();
}

QCoro::Task<void> PaymentsListScreen::showPaymentOptions(payments::PartyPayment payment)
{
    QPointer<PaymentsListScreen> self(this);
    auto sheetTask = Navigator::instance().showBottomSheet(makePaymentOptionsSheet(payment));
    const QString choice = (co_await sheetTask).toString();
    if (!stillShown(self))
        co_return;
    // An answer matching none of the four words, as when the sheet is closed without a choice,
    // does nothing.
    if (choice == QLatin1String("edit"))
        co_await openRecordPayment(payment.id);
    else if (choice == QLatin1String("complete"))
        co_await markPaymentCompleted(payment);
    else if (choice == QLatin1String("pdf"))
        co_await generatePaymentPdf(payment);
    else if (choice == QLatin1String("delete"))
        co_await deletePayment(payment);
}

QCoro::Task<void> PaymentsListScreen::deletePayment(payments::PartyPayment payment, bool confirmed)
{
    QPointer<PaymentsListScreen> self(this);
    // Callers passing true skip the question and go straight to deleting.
    if (!confirmed) {
        auto confirmTask = ui::confirmDelete(QStringLiteral("Delete Payment?"),
            QStringLiteral("Delete payment of \u20B9") + fmt::asStored(payment.amount.toStored())
                + QStringLiteral(" from ") + payments::paymentPartyName(payment)
                + QStringLiteral("? This cannot be undone."));
        confirmed = co_await confirmTask;
        if (!confirmed || !stillShown(self))
            co_return;
    }
    const QPointer<QDialog> loader
        = showLoaderDialog(new DeleteLoader(QStringLiteral("Deleting payment...")));
    // An exception and an empty result both end up here, so the loader is closed in one place
    // before a message appears. An empty result reads "Error: Exception: Could not delete. ..."
    // once the prefixes are joined.
    std::optional<QString> failure;
    try {
        auto deleteTask = payments::deletePartyPayment(AppGlobals::session(), payment.id);
        const std::optional<payments::PartyPayment> deleted = co_await deleteTask;
        if (!deleted)
            failure = QStringLiteral("Exception: ") + kNoRowsDeleted;
    } catch (const std::exception &error) {
        failure = describeError(error);
    }
    // Closed before the check on the screen, so the loader does not stay open when the user has
    // left in the meantime.
    closeLoaderDialog(loader);
    if (!stillShown(self))
        co_return;
    if (failure) {
        showSnackBar(this, QStringLiteral("Error: ") + *failure, SnackKind::Error);
        co_return;
    }
    showSnackBar(this, QStringLiteral("Payment deleted"), SnackKind::Success);
    fetchPayments();
}

QCoro::Task<void> PaymentsListScreen::markPaymentCompleted(payments::PartyPayment payment)
{
    // Cash has no pending stage: the form's chooseMode() sets it to completed at once, so there is
    // nothing to mark.
    if (payment.paymentMode == QLatin1String("Cash"))
        co_return;
    QPointer<PaymentsListScreen> self(this);
    StepFailure failure;
    failure.logContext = QStringLiteral("Mark completed error: ");
    // The payments:: prefix is needed, as this method has the same name and would otherwise be
    // found first. A call that fails or returns no payment ends below without the success message
    // or a reload.
    auto completeTask = payments::markPaymentCompleted(AppGlobals::session(), payment.id);
    const std::optional<payments::PartyPayment> done
        = co_await resultIfShown(this, std::move(completeTask), failure);
    if (!done || !stillShown(self))
        co_return;
    showSnackBar(this, QStringLiteral("Marked as completed"), SnackKind::Success);
    fetchPayments();
}

QCoro::Task<void> PaymentsListScreen::generatePaymentPdf(payments::PartyPayment payment)
{
    QPointer<PaymentsListScreen> self(this);
    // The reference stays valid across the waits because payment is a by-value parameter, kept in
    // the coroutine's own frame.
    const QString &partyId = payment.partyId;
    // The balance kept with the payment; payments saved before it was kept
    // print today's.
    const std::optional<Money> &kept = payment.balanceAfter;
    // Three cases: a kept balance is printed as it is, a missing one is read from the party, and
    // without a party id or a matching party it stays at the default Money().
    Money balance = kept.value_or(Money());
    if (!kept && !partyId.isEmpty()) {
        try {
            const std::optional<backend::Record> party = co_await backend::backend()
                                                             .from(Parties::table)
                                                             .select(Parties::balance)
                                                             .eq(Parties::id, partyId)
                                                             .maybeSingle();
            if (party)
                balance = records::optionalMoneyField(*party, Parties::balance).value_or(Money());
        } catch (const std::exception &error) {
            logError(QStringLiteral("Receipt balance: "), describeError(error));
            co_return; // no document, no message
        }
    }
    // Needed after the balance lookup, because the generator is handed this screen as its first
    // argument.
    if (!stillShown(self))
        co_return;
    // A payment stored without a type prints as money in.
    const QString type = payment.paymentType.isEmpty() ? payments::kPaymentIn : payment.paymentType;
    auto pdfTask = pdf::PdfGenerator::generatePaymentReceiptPdf(this, payment.note, partyId,
        payments::paymentPartyName(payment), payment.paymentDate, payment.amount, balance,
        payment.paymentMode, type, payment.receiptNumber);
    co_await pdfTask;
}

} // namespace sorvik
