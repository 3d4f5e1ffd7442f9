/*
 * Shows the form of one payment, fills it from the backend and hands it to the payment save. User
 * edits go into m_state, and refreshForm copies m_state back into the widgets, so a save reads the
 * state and not the fields. The constructor builds the form behind a spinner and starts
 * fetchPartiesForSearch, which loads the parties, then the stored payment or a receipt proposal,
 * and only then turns to the form page. The steps that wait are coroutines; after a wait they
 * check a QPointer to the screen before they touch its members.
 */
#include "features/payments/record_payment_screen.h"

#include "backend/backend_client.h"
#include "backend/schema/party_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/text_lengths.h"
#include "backend/select_list.h"
#include "core/date_bounds.h"
#include "core/debug_log.h"
#include "core/party_balance_words.h"
#include "core/payments/receipt_numbers.h"
#include "core/records/record_fields.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"
#include "shared/pdf/pdf_generator.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

namespace sorvik {

using Parties = backend::columns::Parties;
using Payments = backend::columns::PartyPayments;

namespace {

// The visible text of an offer also carries the balance, so the bare name has its own role;
// otherwise typing "50" would match balances too.
constexpr int kOfferNameRole = Qt::UserRole + 1;
// Two parties may share a name, so a choice is resolved by id and not by the text.
constexpr int kOfferIdRole = Qt::UserRole + 2;

// Opened from 1 January 2020 to a year after today.
DateBounds paymentDateBounds()
{
    // The upper bound is a fixed 365 days, worked out anew at each call: on 1 March 2027 it is 29
    // February 2028.
    return DateBounds { QDate(2020, 1, 1), QDate::currentDate().addDays(365) };
}

// What the form shows of a party: its name, type and balance.
QString paymentPartyColumns()
{
    // The party list and the party embedded in a stored payment both use these columns, so
    // Party::offeredFrom finds the same keys in either.
    return backend::selectList({ Parties::id, Parties::partyName, Parties::partyType, Parties::balance });
}

// The id is taken by value because a coroutine keeps its own copy of such a parameter; a reference
// could dangle once the caller has moved on during the wait.
QCoro::Task<QList<records::Party>> loadPaymentParties(QString companyId)
{
    const backend::Records rows = co_await backend::backend()
                                      .from(Parties::table)
                                      .select(paymentPartyColumns())
                                      .eq(Parties::companyId, companyId)
                                      .order(Parties::partyName, false, false)
                                      .execute();
    QList<records::Party> parties;
    parties.reserve(rows.size());
    for (const backend::Record &row : rows)
        parties.append(records::Party::offeredFrom(row));
    co_return parties;
}

// Throws RecordValueError for an amount that is no number.
QCoro::Task<std::optional<payments::StoredPayment>> loadStoredPayment(QString paymentId)
{
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    const QString columns = backend::selectList(
        { QStringLiteral("*"), backend::embedded(Parties::table, { paymentPartyColumns() }) });
    // No row with this id gives an empty result, which loadPaymentForEdit turns into an error; it
    // is not treated as a new payment.
    const std::optional<backend::Record> row = co_await backend::backend()
                                                   .from(Payments::table)
                                                   .select(columns)
                                                   .eq(Payments::id, paymentId)
                                                   .maybeSingle();
    if (!row)
        co_return std::nullopt;
    // toObject() yields an empty object when the row embeds no party, so this step needs no null
    // check.
    co_return payments::StoredPayment { payments::PartyPayment::fromRecord(*row),
        records::Party::offeredFrom(row->value(Parties::table).toObject()),
        payments::storedReceiptNumberOf(*row) };
}

} // namespace

RecordPaymentScreen::RecordPaymentScreen(std::optional<QString> paymentId, QWidget *parent)
    : QWidget(parent)
    , m_paymentId(std::move(paymentId))
{
    setObjectName(QStringLiteral("recordPaymentScreen"));
    // The second argument is true for a new payment and false for an edit. The check comes before
    // buildForm, so after a refusal the widget pointers stay null and nothing is fetched.
    if (!payments::mayRecordPayment(AppGlobals::session(), !m_paymentId)) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AccessDeniedPage(
            buildBar(true), QStringLiteral("You don't have permission to record payments.")));
        return;
    }
    buildForm();
    installFocusRelease(this);
    // An amount the user typed (not one loaded for an edit) is work to keep.
    guardLeaving(this, [this] { return m_amount->isModified() && !m_amount->text().trimmed().isEmpty(); });
    // A QCoro task starts at once and runs on after its handle is dropped, so the constructor
    // returns at the first wait while the spinner shows.
    fetchPartiesForSearch();
}

QWidget *RecordPaymentScreen::buildBar(bool denied)
{
    return ui::makeEditorHeader(this,
        denied ? QStringLiteral("Access Denied")
               : (isEditing() ? QStringLiteral("Edit Payment") : QStringLiteral("Record Payment")));
}

void RecordPaymentScreen::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBar(false));
    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    layout->addWidget(bodyHost, 1);
    // The spinner is page 0 and the scroll area added at the end is page 1. fetchPartiesForSearch
    // switches by that number, so the order of the two addWidget calls matters.
    m_body->addWidget(ui::makeLoadingSpinner(QStringLiteral("loadingSpinner")));

    auto *scroll = new QScrollArea(bodyHost);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("paymentForm"));
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);

    m_partyField = new QLineEdit(content);
    m_partyField->setObjectName(QStringLiteral("partySearchField"));
    m_partyField->setPlaceholderText(QStringLiteral("Type party name..."));
    m_offers = new QStandardItemModel(this);
    m_completer = new QCompleter(m_offers, this);
    // The completer both matches on this role and writes it into the field, so a choice leaves the
    // name there without its balance. With the contains filter below, "tra" finds "Patra" as well
    // as "Traders".
    m_completer->setCompletionRole(kOfferNameRole);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    // The offers keep the row order of the model, which refreshOffers takes from the loaded list.
    m_completer->setModelSorting(QCompleter::UnsortedModel);
    m_completer->setMaxVisibleItems(6); // about 240 pixels
    m_partyField->setCompleter(m_completer);
    // The index belongs to the completer's filtered model, so its row is no position in
    // m_state.parties; the id role reads correctly whatever the filter hides.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
        [this](const QModelIndex &index) { chooseParty(index.data(kOfferIdRole).toString()); });
    // The field holds a choice or nothing: typing after a choice drops it.
    connect(m_partyField, &QLineEdit::textEdited, this, [this] { m_state.party.reset(); });
    form->addWidget(ui::labeled(QStringLiteral("SEARCH CUSTOMER / SUPPLIER"), m_partyField, content));

    auto *direction = new QHBoxLayout;
    m_inButton = new QPushButton(QStringLiteral("MONEY IN (\u2193)"), content);
    m_inButton->setObjectName(QStringLiteral("moneyInButton"));
    m_outButton = new QPushButton(QStringLiteral("MONEY OUT (\u2191)"), content);
    m_outButton->setObjectName(QStringLiteral("moneyOutButton"));
    for (QPushButton *button : { m_inButton, m_outButton }) {
        button->setCheckable(true);
        button->setMinimumHeight(40);
        direction->addWidget(button, 1);
    }
    // A checkable button flips itself on a click, so clicking the direction already chosen would
    // uncheck it. refreshForm sets both buttons from moneyIn again and so keeps exactly one
    // checked.
    connect(m_inButton, &QPushButton::clicked, this, [this] {
        m_state.moneyIn = true;
        refreshForm();
    });
    connect(m_outButton, &QPushButton::clicked, this, [this] {
        m_state.moneyIn = false;
        refreshForm();
    });
    auto *directionBox = new QWidget(content);
    directionBox->setLayout(direction);
    form->addWidget(ui::labeled(QStringLiteral("MONEY DIRECTION"), directionBox, content));

    m_amount = new QLineEdit(content);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    // The state keeps the raw text; nothing is parsed while the user types, and formDraft judges
    // it at the save.
    connect(
        m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.amountText = text; });
    form->addWidget(ui::labeled(
        QStringLiteral("AMOUNT"), ui::prefixed(QStringLiteral("\u20B9 "), m_amount, content), content));

    m_mode = new QComboBox(content);
    m_mode->setObjectName(QStringLiteral("paymentModeBox"));
    m_mode->addItems(payments::formPaymentModes());
    // activated fires for a user's choice and not for setCurrentIndex, so refreshForm can set the
    // box without coming back here. The refresh is needed because the mode also affects the
    // status: going from "Bank" to "Cash" completes the payment and hides the status box.
    connect(m_mode, &QComboBox::activated, this, [this] {
        m_state.chooseMode(m_mode->currentText());
        refreshForm();
    });
    form->addWidget(ui::labeled(QStringLiteral("PAYMENT MODE"), m_mode, content));

    m_status = new QComboBox(content);
    m_status->setObjectName(QStringLiteral("transferStatusBox"));
    m_status->addItems({ payments::kStatusPending, payments::kStatusCompleted });
    connect(m_status, &QComboBox::activated, this, [this] { m_state.status = m_status->currentText(); });
    m_statusBox = ui::labeled(QStringLiteral("TRANSFER STATUS"), m_status, content);
    form->addWidget(m_statusBox);

    m_dateButton = new QPushButton(content);
    m_dateButton->setObjectName(QStringLiteral("paymentDateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    form->addWidget(m_dateButton);

    m_receipt = new QLineEdit(content);
    m_receipt->setObjectName(QStringLiteral("receiptNumberField"));
    m_receipt->setMaxLength(int(backend::schema::kNumberLength));
    m_receipt->setPlaceholderText(QStringLiteral("Enter receipt number"));
    connect(m_receipt, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.receipt = text; });
    form->addWidget(ui::labeled(QStringLiteral("RECEIPT NO."), m_receipt, content));
    m_receiptProblem = ui::coloured(QString(), ui::kRed, false, content);
    m_receiptProblem->setObjectName(QStringLiteral("receiptProblem"));
    m_receiptProblem->setWordWrap(true);
    m_receiptProblem->hide();
    form->addWidget(m_receiptProblem);

    m_note = new QLineEdit(content);
    m_note->setObjectName(QStringLiteral("noteField"));
    m_note->setPlaceholderText(QStringLiteral("E.g., Bank Transfer, Cash..."));
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.note = text; });
    form->addWidget(ui::labeled(QStringLiteral("NOTE / REFERENCE"), m_note, content));

    auto *buttons = new QHBoxLayout;
    m_saveButton = ui::makeFilledButton(isEditing() ? QStringLiteral("UPDATE") : QStringLiteral("SAVE"),
        ui::kGreen, QStringLiteral("savePaymentButton"));
    m_receiptButton = ui::makeFilledButton(ui::shownAsWritten(isEditing() ? QStringLiteral("UPDATE & RECEIPT")
                                                                          : QStringLiteral("SAVE & RECEIPT")),
        ui::kDark, QStringLiteral("saveReceiptButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { savePayment(false); });
    connect(m_receiptButton, &QPushButton::clicked, this, [this] { savePayment(true); });
    buttons->addWidget(m_saveButton, 1);
    buttons->addWidget(m_receiptButton, 1);
    form->addLayout(buttons);
    form->addStretch();

    scroll->setWidget(content);
    m_body->addWidget(scroll);
    // Shows the defaults of m_state: money in, "Cash" and the current day, with the status box
    // hidden.
    refreshForm();
}

void RecordPaymentScreen::chooseParty(const QString &partyId)
{
    // An id that is not among the loaded parties changes nothing. The state takes a copy, so the
    // choice does not depend on the list staying as it is.
    for (const records::Party &party : std::as_const(m_state.parties)) {
        if (party.id == partyId) {
            m_state.party = party;
            // setText does not emit textEdited, so the handler that drops the choice on typing
            // does not undo the line above.
            m_partyField->setText(party.partyName);
        }
    }
}

void RecordPaymentScreen::refreshOffers()
{
    // Clearing first keeps a second call from doubling the offers. The model owns the items
    // appended below and deletes them here.
    m_offers->clear();
    for (const records::Party &party : std::as_const(m_state.parties)) {
        auto *entry = new QStandardItem(
            party.partyName + QStringLiteral("   ") + balances::pickerBalanceText(party.balance));
        entry->setData(party.partyName, kOfferNameRole);
        entry->setData(party.id, kOfferIdRole);
        m_offers->appendRow(entry);
    }
}

// Copies the state into the widgets and never the other way; code that changes m_state outside a
// field's own handler must call this for the change to show.
void RecordPaymentScreen::refreshForm()
{
    m_inButton->setChecked(m_state.moneyIn);
    m_outButton->setChecked(!m_state.moneyIn);
    theme::setRole(m_inButton, m_state.moneyIn ? "paymentDirectionIn" : "paymentDirectionOff");
    theme::setRole(m_outButton, m_state.moneyIn ? "paymentDirectionOff" : "paymentDirectionOut");
    // A stored mode outside the three shows no choice and is kept.
    m_mode->setCurrentIndex(m_mode->findText(m_state.mode));
    // A status missing from the box gives index -1, an empty choice, while m_state.status keeps
    // its value.
    m_status->setCurrentIndex(m_status->findText(m_state.status));
    m_statusBox->setVisible(m_state.showsStatus());
    m_dateButton->setText(QStringLiteral("Date: ") + m_state.date.toString(QStringLiteral("yyyy-MM-dd")));
    // Text is written only when it differs. setText clears the modified flag, so writing it each
    // time would make the leave guard take a typed amount for a loaded one after, say, a change of
    // mode; it would also move the cursor.
    if (m_amount->text() != m_state.amountText)
        m_amount->setText(m_state.amountText);
    if (m_note->text() != m_state.note)
        m_note->setText(m_state.note);
    if (m_receipt->text() != m_state.receipt)
        m_receipt->setText(m_state.receipt);
}

// The flag stops further calls of savePayment and the disabled buttons stop clicks. The captions
// are rebuilt here when the save ends, so they must match those in buildForm.
void RecordPaymentScreen::setBusy(bool saving)
{
    m_saving = saving;
    m_saveButton->setEnabled(!saving);
    m_receiptButton->setEnabled(!saving);
    m_saveButton->setText(
        saving ? QStringLiteral("...") : (isEditing() ? QStringLiteral("UPDATE") : QStringLiteral("SAVE")));
    m_receiptButton->setText(saving ? QStringLiteral("...")
                                    : ui::shownAsWritten(isEditing() ? QStringLiteral("UPDATE & RECEIPT")
                                                                     : QStringLiteral("SAVE & RECEIPT")));
}

QCoro::Task<void> RecordPaymentScreen::fetchPartiesForSearch()
{
    // A copy, so that the parties and the proposal belong to the same company even if the current
    // one changes during a wait.
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    if (!company)
        co_return; // stays on its spinner
    QPointer<RecordPaymentScreen> self(this);
    try {
        const QList<records::Party> parties = co_await loadPaymentParties(*company);
        if (!stillShown(self))
            co_return;
        m_state.parties = parties;
        refreshOffers();
    } catch (const std::exception &error) {
        // A failed party list is only logged: the form still opens, just without offers.
        logError(QStringLiteral("Error fetching parties: "), describeError(error));
    }
    // Checked again because the catch above can also be reached after the screen has gone.
    if (!stillShown(self))
        co_return;
    // The parties have to be loaded first: takeStored looks for the payment's party among them
    // before it falls back to the embedded one.
    if (isEditing()) {
        co_await loadPaymentForEdit();
    } else {
        try {
            const QString proposal
                = co_await payments::PaymentReceiptNumberService::generateNextReceiptNumber(*company);
            if (!stillShown(self))
                co_return;
            m_state.receipt = proposal;
            // Typing changes only m_state.receipt, so a number the user entered can be told from
            // the proposal by comparing the two.
            m_state.proposedReceipt = proposal;
        } catch (const std::exception &error) {
            // Never a made-up number: the field stays empty and says why;
            // the save proposes again inside its transaction.
            if (!stillShown(self))
                co_return;
            m_receiptProblem->setText(payments::receiptProposalFailedText(describeError(error)));
            m_receiptProblem->show();
        }
    }
    if (!stillShown(self))
        co_return;
    // The widgets are filled before the page turns, so the form does not appear with its old
    // values.
    refreshForm();
    m_body->setCurrentIndex(1);
}

QCoro::Task<void> RecordPaymentScreen::loadPaymentForEdit()
{
    QPointer<RecordPaymentScreen> self(this);
    try {
        // Needs a payment id; the only caller checks isEditing() first.
        const std::optional<payments::StoredPayment> stored = co_await loadStoredPayment(*m_paymentId);
        // Thrown into the catch below, so a missing row is reported like a failed request.
        if (!stored)
            throw backend::BackendError(QStringLiteral("The payment was not found."));
        QString receipt = stored->receipt;
        std::optional<QString> proposed;
        // A payment stored without a number gets a proposal, drawn from the payment's own company
        // and not from the current one.
        if (receipt.isEmpty()) {
            receipt = co_await payments::PaymentReceiptNumberService::generateNextReceiptNumber(
                stored->payment.companyId);
            proposed = receipt;
        }
        if (!stillShown(self))
            co_return;
        // The state is written only after both waits have succeeded, so a failure leaves it as it
        // was. The receipt follows takeStored so that a proposal can take the place of an empty
        // stored number.
        m_state.takeStored(*stored);
        m_state.receipt = receipt;
        m_state.proposedReceipt = proposed;
        // refreshForm does not write the party field, so its text is set here.
        m_partyField->setText(stored->party.partyName);
    } catch (const std::exception &error) {
        StepFailure failure;
        failure.logContext = QStringLiteral("Error loading payment for edit: ");
        failure.snackPrefix = QStringLiteral("Error loading payment: ");
        tellFailure(QPointer<QWidget>(self.data()), error, failure);
    }
}

QCoro::Task<void> RecordPaymentScreen::pickDate()
{
    QPointer<RecordPaymentScreen> self(this);
    auto *dialog = new DatePickerDialog(m_state.date.date(), paymentDateBounds());
    // The day is copied out at acceptance and shared with the handler, so reading it after the
    // wait does not need the dialog to exist still. A cancelled dialog leaves the default QDate,
    // which is invalid, and the date stays unchanged.
    auto chosen = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->selectedDate(); });
    co_await Navigator::instance().showDialog(dialog);
    if (!stillShown(self) || !chosen->isValid())
        co_return;
    m_state.date = QDateTime(*chosen, QTime(0, 0)); // a picked day is at midnight
    refreshForm();
}

// Reads the draft from m_state, saves it, makes the receipt if asked and closes the screen.
// Everything up to setBusy(true) runs without a wait, so a second click cannot slip in between the
// check of m_saving and its setting.
QCoro::Task<void> RecordPaymentScreen::savePayment(bool withReceipt)
{
    if (m_saving)
        co_return;
    const std::variant<QString, payments::PaymentDraft> read
        = payments::formDraft(m_state, AppGlobals::currentCompanyId.value_or(QString()));
    if (const QString *refusal = std::get_if<QString>(&read)) {
        showSnackBar(this, *refusal, SnackKind::Info);
        co_return;
    }
    // The draft is a copy: the fields stay editable during the save, and typing then changes
    // neither what is stored nor what the receipt shows.
    const payments::PaymentDraft draft = std::get<payments::PaymentDraft>(read);
    // Reading the party relies on formDraft refusing a state without one. An empty name is passed
    // on as no name, and the receipt then prints "Unknown".
    const std::optional<QString> partyName = m_state.party->partyName.isEmpty()
        ? std::nullopt
        : std::optional<QString>(m_state.party->partyName);
    QPointer<RecordPaymentScreen> self(this);
    setBusy(true);
    StepFailure failure;
    failure.logContext = QStringLiteral("Save payment error: ");
    // The task is made in its own statement, which keeps the temporaries of its arguments out of
    // the co_await, as with the columns in loadStoredPayment.
    auto saveTask = payments::savePayment(AppGlobals::session(), draft, partyName, m_paymentId);
    const std::optional<payments::SavedPayment> saved
        = co_await resultIfShown(this, std::move(saveTask), failure);
    // Asks only whether the screen exists, not whether it is shown, so a screen that is alive but
    // covered also gets its buttons back.
    if (!self)
        co_return;
    setBusy(false);
    // Without a result the screen stays open with its fields as they were, so the user can save
    // again.
    if (!saved)
        co_return;
    // The number the payment was stored under (a proposal may have moved on).
    m_state.receipt = saved->receiptNumber;
    refreshForm();
    if (withReceipt) {
        // The receipt mixes two sources: what was entered comes from the draft, while the number
        // and the party's balance come from the save's result.
        auto receiptTask = pdf::PdfGenerator::generatePaymentReceiptPdf(this, draft.note, draft.partyId,
            partyName.value_or(QStringLiteral("Unknown")), payments::receiptDateText(draft.paymentDate),
            draft.amount, saved->partyBalance, draft.mode,
            draft.moneyIn ? payments::kPaymentIn : payments::kPaymentOut,
            saved->receiptNumber.isEmpty() ? std::nullopt : std::optional<QString>(saved->receiptNumber));
        co_await receiptTask;
        // If the screen was left while the receipt was being made, there is no message and no
        // second pop.
        if (!stillShown(self))
            co_return;
    }
    showSnackBar(
        this, isEditing() ? payments::kUpdatedMessage : payments::kRecordedMessage, SnackKind::Success);
    Navigator::instance().pop(this, true);
}

} // namespace sorvik
