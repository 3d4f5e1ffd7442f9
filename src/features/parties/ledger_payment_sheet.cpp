/*
 * Lets the user enter one payment for a party, previews the balance it would lead to and records
 * it. Changes of direction or amount go through refresh(), which redraws everything that depends
 * on them, while the date has its own setter. record() reads the amount with the same function as
 * the preview, copies the inputs into a draft and awaits the save. On success it puts the returned
 * balance into the shared party record and closes the sheet with the direction.
 */
#include "features/parties/ledger_payment_sheet.h"

#include "backend/schema/party_columns.h"

#include "core/date_bounds.h"
#include "core/number_format.h"
#include "core/party_balance_words.h"
#include "core/records/record_fields.h"
#include "features/parties/ledger_labels.h"
#include "features/parties/ledger_payment_save.h"
#include "features/parties/party_colors.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/shown_step.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

using Parties = backend::columns::Parties;

namespace {

QLabel *paymentCaption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme::mutedText);
    label->setPalette(palette);
    return label;
}

QString paymentPartyName(const backend::Record &party)
{
    return records::textField(party, Parties::partyName);
}

} // namespace

LedgerPaymentSheet::LedgerPaymentSheet(
    std::shared_ptr<backend::Record> party, Money balance, bool moneyIn, QWidget *parent)
    : QWidget(parent)
    , m_party(std::move(party))
    , m_balance(balance)
    , m_moneyIn(moneyIn)
    , m_date(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("ledgerPaymentSheet"));
    auto *layout = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Record Payment"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    titles->addWidget(title);
    titles->addWidget(new QLabel(paymentPartyName(*m_party)));
    head->addLayout(titles, 1);
    auto *balanceBox = new QVBoxLayout;
    balanceBox->addWidget(paymentCaption(QStringLiteral("Balance")));
    // Shows the balance handed to the constructor; m_balance is not changed afterwards, so the
    // preview starts from this same figure.
    auto *balanceLabel = new QLabel(balances::balanceAmountText(m_balance));
    balanceLabel->setObjectName(QStringLiteral("paymentSheetBalance"));
    parties::paintText(balanceLabel, parties::toneColor(balances::balanceTone(m_balance)));
    balanceBox->addWidget(balanceLabel);
    head->addLayout(balanceBox);
    layout->addLayout(head);

    auto *tabs = new QHBoxLayout;
    m_inTab = new QPushButton(QIcon(QStringLiteral(":/images/parties_payment_in.svg")),
        QStringLiteral("Payment In\nMoney received"));
    m_inTab->setObjectName(QStringLiteral("paymentInTab"));
    m_outTab = new QPushButton(QIcon(QStringLiteral(":/images/parties_payment_out.svg")),
        QStringLiteral("Payment Out\nMoney given"));
    m_outTab->setObjectName(QStringLiteral("paymentOutTab"));
    for (QPushButton *tab : { m_inTab, m_outTab }) {
        tab->setCheckable(true);
        tab->setMinimumHeight(48);
        tabs->addWidget(tab);
    }
    // A checkable button toggles itself on each click, so clicking the active tab would uncheck
    // it. The refresh() inside setMoneyIn sets both checks again from m_moneyIn and keeps exactly
    // one tab on.
    connect(m_inTab, &QPushButton::clicked, this, [this] { setMoneyIn(true); });
    connect(m_outTab, &QPushButton::clicked, this, [this] { setMoneyIn(false); });
    layout->addLayout(tabs);

    m_strip = new QLabel;
    m_strip->setObjectName(QStringLiteral("paymentStrip"));
    layout->addWidget(m_strip);

    layout->addWidget(paymentCaption(QStringLiteral("AMOUNT *")));
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("paymentAmountField"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    m_amount->setMinimumHeight(36);
    connect(m_amount, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Return in the amount field takes the same path as the button, including the checks in
    // record().
    connect(m_amount, &QLineEdit::returnPressed, this, [this] { record(); });
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("\u20B9")));
    amountRow->addWidget(m_amount, 1);
    layout->addLayout(amountRow);

    auto *dateRow = new QHBoxLayout;
    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("paymentDateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    dateRow->addWidget(m_dateButton, 1);
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("paymentModeBox"));
    m_mode->addItems(parties::ledgerPaymentModes());
    dateRow->addWidget(m_mode, 1);
    layout->addLayout(dateRow);

    layout->addWidget(paymentCaption(QStringLiteral("NOTE (OPTIONAL)")));
    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("paymentNoteField"));
    m_note->setPlaceholderText(QStringLiteral("e.g. Payment against Invoice #%1").arg(123));
    layout->addWidget(m_note);

    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("paymentPreview"));
    layout->addWidget(m_preview);

    m_recordButton = new QPushButton;
    m_recordButton->setObjectName(QStringLiteral("recordPaymentButton"));
    m_recordButton->setMinimumHeight(44);
    connect(m_recordButton, &QPushButton::clicked, this, [this] { record(); });
    layout->addWidget(m_recordButton);

    // Both calls write into widgets created above, refresh() even into the preview and the record
    // button, so they must stay after the whole layout is built.
    setDate(m_date);
    refresh();
    m_amount->setFocus();
}

void LedgerPaymentSheet::setMoneyIn(bool moneyIn)
{
    m_moneyIn = moneyIn;
    refresh();
}

// Keeps the date for the draft and its button text in step. Day and month are not padded: 5 March
// 2024 reads 5/3/2024.
void LedgerPaymentSheet::setDate(const QDateTime &date)
{
    m_date = date;
    const QDate day = date.date();
    m_dateButton->setText(QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year()));
}

// Redraws from m_moneyIn, the party's name and the typed amount, and changes none of them, so it
// can be called at any time once the widgets exist.
void LedgerPaymentSheet::refresh()
{
    const QColor colour = m_moneyIn ? parties::receiveGreen() : parties::payRed();
    m_inTab->setChecked(m_moneyIn);
    m_outTab->setChecked(!m_moneyIn);
    parties::paintText(m_inTab, m_moneyIn ? parties::receiveGreen() : theme::mutedText);
    parties::paintText(m_outTab, m_moneyIn ? theme::mutedText : parties::payRed());
    const QString name = records::textField(*m_party, Parties::partyName);
    // A party without a name is called "party" here, so the sentence still reads whole.
    m_strip->setText(
        (m_moneyIn ? QStringLiteral("\u2193 Money received from ") : QStringLiteral("\u2191 Money given to "))
        + (name.isEmpty() ? QStringLiteral("party") : name));
    parties::paintText(m_strip, colour);
    m_recordButton->setText(
        m_moneyIn ? QStringLiteral("RECORD PAYMENT IN") : QStringLiteral("RECORD PAYMENT OUT"));
    parties::paintText(m_recordButton, colour);

    const std::optional<Money> amount = parties::readLedgerPaymentAmount(m_amount->text());
    // The preview is visible only while the text is a valid amount, which is the same condition
    // record() needs to go ahead.
    m_preview->setVisible(amount.has_value());
    if (amount) {
        // With a balance of 1000 and 250 typed, the preview goes from 1000 to 750 for money in and
        // to 1250 for money out. The colour follows the new balance, not the direction.
        const Money after = parties::balanceAfterPayment(m_balance, *amount, m_moneyIn);
        m_preview->setText(
            QStringLiteral("Current Balance %1  \u2192  New Balance %2")
                .arg(balances::balanceAmountText(m_balance), balances::balanceAmountText(after)));
        parties::paintText(m_preview, parties::toneColor(balances::balanceTone(after)));
    }
}

QCoro::Task<void> LedgerPaymentSheet::pickDate()
{
    // Tracks the sheet without owning it, as it may be closed while the date dialog is open.
    QPointer<LedgerPaymentSheet> self(this);
    auto *dialog = new DatePickerDialog(m_date.date(), documentDateBounds(QDate::currentDate()));
    // Read when accepted: the navigator deletes the dialog once it closed.
    auto chosen = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->selectedDate(); });
    co_await Navigator::instance().showDialog(dialog);
    // A default QDate is invalid, so a dialog closed without accepting leaves chosen invalid and
    // the old date stays.
    if (!stillShown(self) || !chosen->isValid())
        co_return;
    setDate(QDateTime(*chosen, QTime(0, 0))); // a picked day is at midnight
}

QCoro::Task<void> LedgerPaymentSheet::record()
{
    // Disabling the button does not stop Return in the amount field, so this flag is what keeps a
    // second payment from starting during a save.
    if (m_saving)
        co_return;
    const std::optional<Money> amount = parties::readLedgerPaymentAmount(m_amount->text());
    if (!amount) {
        showSnackBar(this, parties::kInvalidPaymentAmount, SnackKind::Warning);
        co_return;
    }
    // A snapshot of the inputs. The tabs and fields stay enabled during the save, so later code
    // must use the draft and not m_moneyIn or the widgets.
    parties::LedgerPaymentDraft draft;
    draft.moneyIn = m_moneyIn;
    draft.amount = *amount;
    draft.date = m_date;
    draft.mode = m_mode->currentText();
    draft.note = m_note->text();
    m_saving = true;
    m_recordButton->setEnabled(false);
    QPointer<LedgerPaymentSheet> self(this);
    // Keeps the record alive for the coroutine, independent of the sheet's own reference.
    std::shared_ptr<backend::Record> party = m_party;
    StepFailure failure;
    failure.logContext = QStringLiteral("Save payment error: ");
    auto saveTask
        = parties::saveLedgerPayment(draft, AppGlobals::currentCompanyId.value_or(QString()), *party);
    const std::optional<payments::RecordedPayment> saved
        = co_await resultIfShown(this, std::move(saveTask), failure);
    // If the sheet was destroyed during the wait, the members are gone. The shared record is then
    // not updated here, even if the payment was stored.
    if (!self)
        co_return;
    // Done for success and failure alike, so that after a failure the payment can be sent again
    // with the inputs still in place.
    m_saving = false;
    m_recordButton->setEnabled(true);
    if (!saved)
        co_return;
    // Takes the balance returned by the save instead of the previewed one, which was worked out
    // from the figure the sheet was opened with. It is written before the pop, so the record is
    // current when the sheet closes.
    party->insert(Parties::balance, saved->partyBalance.toStored());
    Navigator::instance().pop(this, draft.moneyIn);
}

} // namespace sorvik
