/*
 * Builds the form for adding or editing a party and writes its content to the backend. The opening
 * state fills the inputs; on save, state() reads them back over a copy of it, and the result is
 * validated and handed to savePartyForm. While that call is awaited, m_saving blocks a second save
 * and the button shows a spinner. The sheet does not close itself: it emits finished, with true
 * after a successful write and false from the close button, and after an error it stays open with
 * the input intact.
 */
#include "features/parties/party_form_sheet.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/schema/text_lengths.h"
#include "backend/signed_in_user.h"
#include "core/debug_log.h"
#include "features/parties/party_colors.h"
#include "features/parties/party_writes.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/select_on_focus.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace sorvik {

namespace {

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    theme::setRole(label, "partyFormSheetLabel");
    return label;
}

QLabel *fieldTitle(const QString &text)
{
    auto *label = new QLabel(text);
    theme::setRole(label, "partyFieldTitle");
    return label;
}

QPushButton *choiceButton(const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    return button;
}

// Mixes each channel linearly, so t = 0 gives the first colour and t = 1 the second; red going
// from 1.0 to 0.2 is 0.6 halfway. Alpha is not carried over and the result is opaque.
QColor blend(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
        from.greenF() + (to.greenF() - from.greenF()) * t, from.blueF() + (to.blueF() - from.blueF()) * t);
}

// fill 0: an outlined, unchosen button; 1: filled with the colour.
void paintChoice(QPushButton *button, const QColor &colour, double fill)
{
    // The fill last painted is kept on the button itself, so that styleChoice can start a new fade
    // from what is on screen.
    button->setProperty("choiceFill", fill);
    const QColor background = blend(theme::white, colour, fill);
    const QColor text = blend(theme::grey555, theme::white, fill);
    const QColor border = blend(theme::greyCCC, colour, fill);
    theme::paintFadingChoice(button, background, text, border, fill > 0.5);
}

// Shows the button's chosen state, fading over `ms` when it is not 0.
void styleChoice(QPushButton *button, const QColor &colour, int ms = 0)
{
    const double target = button->isChecked() ? 1.0 : 0.0;
    const QVariant current = button->property("choiceFill");
    // On the first call the property is not set yet, so start and target are equal and the button
    // is painted at once without a fade.
    const double from = current.isValid() ? current.toDouble() : target;
    // A fade still running has to go before either path below, or its later steps would paint over
    // the new state. Deleting the null pointer found when there is none does nothing.
    delete button->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    if (ms == 0 || from == target) {
        paintChoice(button, colour, target);
        return;
    }
    // The button must be the parent: the search above looks only at its direct children, and the
    // animation then cannot outlive it.
    auto *fade = new QVariantAnimation(button);
    fade->setDuration(ms);
    // A fade to 1 that is interrupted at 0.4 runs back from 0.4 to 0 rather than jumping to full
    // colour first.
    fade->setStartValue(from);
    fade->setEndValue(target);
    QObject::connect(fade, &QVariantAnimation::valueChanged, button,
        [button, colour](const QVariant &value) { paintChoice(button, colour, value.toDouble()); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

PartyFormSheet::PartyFormSheet(parties::PartyFormState state, QWidget *parent)
    : QWidget(parent)
    , m_opened(std::move(state))
{
    setObjectName(QStringLiteral("partyFormSheet"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 12, 4);
    auto *title
        = new QLabel(m_opened.editMode ? QStringLiteral("Edit Profile") : QStringLiteral("Add New Party"));
    title->setObjectName(QStringLiteral("partyFormTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closePartyFormButton"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { Q_EMIT finished(false); });
    header->addWidget(close);
    outer->addLayout(header);

    // No scroll area of its own: the sheet then asks for its whole height,
    // and the navigator's sheet scrolls only what the window cannot hold.
    auto *body = new QWidget;
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(20, 8, 20, 20);
    form->setSpacing(10);
    outer->addWidget(body, 1);

    // Customer or supplier.
    auto *typeRow = new QHBoxLayout;
    m_customerButton = choiceButton(parties::kCustomer, QStringLiteral("customerTypeButton"));
    m_supplierButton = choiceButton(parties::kSupplier, QStringLiteral("supplierTypeButton"));
    // A button group is exclusive by default, so checking one button releases the other. A party
    // type other than supplier opens as customer.
    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(m_customerButton);
    m_typeGroup->addButton(m_supplierButton);
    (m_opened.partyType == parties::kSupplier ? m_supplierButton : m_customerButton)->setChecked(true);
    typeRow->addWidget(m_customerButton);
    typeRow->addWidget(m_supplierButton);
    form->addLayout(typeRow);

    form->addWidget(caption(QStringLiteral("BASIC DETAILS")));
    m_name = buildCleanTextField(form, QStringLiteral("partyNameField"), QStringLiteral("e.g. Ramesh Kumar"),
        QStringLiteral("Party Name *"));
    // The limit is set before the stored text is loaded further down and applies to that text as
    // well as to typing.
    m_name->setMaxLength(int(backend::schema::kNameLength));
    auto *contactRow = new QHBoxLayout;
    auto *phoneColumn = new QVBoxLayout;
    auto *emailColumn = new QVBoxLayout;
    m_phone = buildCleanTextField(phoneColumn, QStringLiteral("phoneNumberField"),
        QStringLiteral("e.g. 9876543210"), QStringLiteral("Phone Number"), false, true);
    m_email = buildCleanTextField(emailColumn, QStringLiteral("emailField"),
        QStringLiteral("e.g. name@example.com"), QStringLiteral("Email (Optional)"));
    contactRow->addLayout(phoneColumn);
    contactRow->addLayout(emailColumn);
    form->addLayout(contactRow);

    form->addWidget(caption(QStringLiteral("GST & BILLING")));
    auto *gstRow = new QHBoxLayout;
    auto *gstTypeColumn = new QVBoxLayout;
    auto *gstTypeTitle = fieldTitle(QStringLiteral("GST TYPE *"));
    m_gstType = new QComboBox;
    m_gstType->setObjectName(QStringLiteral("gstTypeCombo"));
    m_gstType->setMinimumHeight(34);
    gstTypeTitle->setBuddy(m_gstType);
    gstTypeColumn->addWidget(gstTypeTitle);
    m_gstType->addItems(parties::gstTypes());
    // This combo box is not editable, so a stored type missing from the list leaves the first
    // entry selected, and state() would then return that entry.
    m_gstType->setCurrentText(m_opened.gstType);
    // The activated signal comes only from a choice by the user, so loading the stored value above
    // does not touch the focus.
    connect(m_gstType, &QComboBox::activated, this, [this] {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
    });
    gstTypeColumn->addWidget(m_gstType);
    auto *gstinColumn = new QVBoxLayout;
    m_gstin = buildCleanTextField(gstinColumn, QStringLiteral("gstinField"),
        QStringLiteral("e.g. 22AAAAA0000A1Z5"), QStringLiteral("GSTIN"), true);
    gstRow->addLayout(gstTypeColumn);
    gstRow->addLayout(gstinColumn);
    form->addLayout(gstRow);
    // Address and DL number side by side, so that the whole form and its
    // save button fit a 768 px high window without scrolling.
    auto *addressRow = new QHBoxLayout;
    auto *addressColumn = new QVBoxLayout;
    auto *dlColumn = new QVBoxLayout;
    m_address = buildCleanTextField(addressColumn, QStringLiteral("billingAddressField"),
        QStringLiteral("123 Business Rd, City, State"), QStringLiteral("Billing Address"));
    m_address->setMaxLength(int(backend::schema::kNoteLength));
    m_dlNumber = buildCleanTextField(dlColumn, QStringLiteral("dlNumberField"),
        QStringLiteral("e.g. MH-MZ1-123456"), QStringLiteral("DL No. (For Pharmacy)"));
    addressRow->addLayout(addressColumn, 3);
    addressRow->addLayout(dlColumn, 2);
    form->addLayout(addressRow);

    form->addWidget(caption(QStringLiteral("ACCOUNT SETTINGS")));
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("balancePanel"));
    theme::setRole(panel, "balancePanel");
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(caption(QStringLiteral("BALANCE TYPE")));
    auto *balanceRow = new QHBoxLayout;
    m_receiveButton = choiceButton(QStringLiteral("TO RECEIVE"), QStringLiteral("toReceiveButton"));
    m_payButton = choiceButton(QStringLiteral("TO PAY"), QStringLiteral("toPayButton"));
    // The balance pair needs a group of its own; in the type group, picking a balance type would
    // uncheck the party type.
    auto *balanceGroup = new QButtonGroup(this);
    balanceGroup->addButton(m_receiveButton);
    balanceGroup->addButton(m_payButton);
    (m_opened.balanceType == parties::BalanceType::Pay ? m_payButton : m_receiveButton)->setChecked(true);
    balanceRow->addWidget(m_receiveButton);
    balanceRow->addWidget(m_payButton);
    panelLayout->addLayout(balanceRow);
    m_amount = buildCleanTextField(panelLayout, QStringLiteral("openingBalanceField"), QStringLiteral("0.00"),
        QStringLiteral("Opening Balance (₹)"), false, true);
    form->addWidget(panel);

    m_name->setText(m_opened.name);
    m_phone->setText(m_opened.phone);
    m_email->setText(m_opened.email);
    m_gstin->setText(m_opened.gstin);
    m_address->setText(m_opened.address);
    m_dlNumber->setText(m_opened.dlNumber);
    m_amount->setText(m_opened.amount);

    m_saveButton
        = new QPushButton(m_opened.editMode ? QStringLiteral("SAVE CHANGES") : QStringLiteral("SAVE PARTY"));
    m_saveButton->setObjectName(QStringLiteral("savePartyButton"));
    m_saveButton->setMinimumHeight(44);
    m_saveButton->setCursor(Qt::PointingHandCursor);
    theme::setRole(m_saveButton, "partyFormSheetSaveButton");
    keepClearOfSnackBars(m_saveButton);
    // The layout sits inside the button, which lets the spinner take the place of the text that
    // setSaving clears.
    auto *spinnerLayout = new QHBoxLayout(m_saveButton);
    m_saveSpinner = new QProgressBar;
    // An empty range turns the bar into a busy indicator without a percentage.
    m_saveSpinner->setRange(0, 0);
    m_saveSpinner->setTextVisible(false);
    m_saveSpinner->setFixedSize(80, 6);
    m_saveSpinner->hide();
    spinnerLayout->addWidget(m_saveSpinner, 0, Qt::AlignCenter);
    // The returned task is dropped on purpose: QCoro starts it at once and lets it run on to its
    // end, and the outcome reaches the user through finished or a snack bar.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    form->addWidget(m_saveButton);

    // Connected after the initial choices are set, so the first painting is the single explicit
    // call below. Later, one switch toggles both buttons of a pair and restyles twice; the second
    // run replaces the fades just started and goes on from the stored fill.
    for (QPushButton *button : { m_customerButton, m_supplierButton, m_receiveButton, m_payButton })
        connect(button, &QPushButton::toggled, this, &PartyFormSheet::restyleChoices);
    restyleChoices();
    installFocusRelease(this);
}

// Adds a titled input to the given layout and returns it for the caller to keep. The title is the
// field's buddy, which ties the label to the input.
QLineEdit *PartyFormSheet::buildCleanTextField(QVBoxLayout *into, const QString &objectName,
    const QString &hint, const QString &label, bool isAutoCaps, bool isNumber)
{
    QLabel *title = fieldTitle(label);
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(34);
    // Hints for an on-screen keyboard only; the text itself is kept as typed.
    if (isAutoCaps)
        field->setInputMethodHints(Qt::ImhUppercaseOnly);
    // Setting the hints replaces earlier ones, so with both flags on the number hint would win
    // over the capitals hint.
    if (isNumber) {
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        ui::selectAllOnFocus(field);
    }
    title->setBuddy(field);
    into->addWidget(title);
    into->addWidget(field);
    return field;
}

parties::PartyFormState PartyFormSheet::state() const
{
    // Starting from the opening state keeps what has no input here, such as editMode. The texts
    // are taken as typed, and the amount stays text at this point.
    parties::PartyFormState state = m_opened;
    state.partyType = m_supplierButton->isChecked() ? parties::kSupplier : parties::kCustomer;
    state.name = m_name->text();
    state.phone = m_phone->text();
    state.email = m_email->text();
    state.address = m_address->text();
    state.gstin = m_gstin->text();
    state.dlNumber = m_dlNumber->text();
    state.gstType = m_gstType->currentText();
    state.balanceType = m_payButton->isChecked() ? parties::BalanceType::Pay : parties::BalanceType::Receive;
    state.amount = m_amount->text();
    return state;
}

// Returns true only when the write went through. Failed validation, a missing company and a save
// already running end it before the button changes to its saving state.
QCoro::Task<bool> PartyFormSheet::save()
{
    // The event loop runs during the await below, so save() can be called again before the first
    // write is done; this keeps one form from being written twice.
    if (m_saving)
        co_return false;
    // A snapshot: edits made while the write is running do not change what is saved.
    const parties::PartyFormState current = state();
    if (const auto message = current.validationMessage()) {
        showSnackBar(this, *message, SnackKind::Warning);
        co_return false;
    }
    // Copied into the coroutine before the await, so a later change of the current company cannot
    // redirect this write.
    const std::optional<QString> companyId = AppGlobals::currentCompanyId;
    if (!companyId)
        co_return false;

    // The sheet may be destroyed while the write is awaited. After that point no member may be
    // touched until stillShown has checked this pointer.
    QPointer<PartyFormSheet> self(this);
    setSaving(true);
    const std::optional<QString> userId = backend::signedInUserId();

    bool saved = false;
    QString error;
    // Both handlers only turn the failure into text, so cleanup and the message to the user are
    // handled in one place below.
    try {
        co_await parties::savePartyForm(current, *companyId, userId);
        saved = true;
    } catch (const backend::BackendError &e) {
        error = e.toString();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // Uses only locals and therefore comes before the check on the sheet: a failure is logged even
    // if the sheet has gone.
    if (!saved)
        logError(QStringLiteral("Error saving party: "), error);
    // The caller still learns the true result, but with no sheet on screen neither the signal nor
    // a snack bar follows.
    if (!stillShown(self))
        co_return saved;
    // Restored before the signal, because a receiver of finished may dispose of the sheet; after
    // the signal only the local result is used.
    setSaving(false);
    if (saved)
        Q_EMIT finished(true);
    else
        showSnackBar(this, QStringLiteral("Error: ") + error, SnackKind::Error);
    co_return saved;
}

void PartyFormSheet::setSaving(bool saving)
{
    m_saving = saving;
    m_saveButton->setEnabled(!saving);
    // The text is cleared to make room for the spinner and rebuilt afterwards; the two wordings
    // repeat those of the constructor and have to change with them.
    m_saveButton->setText(saving
            ? QString()
            : (m_opened.editMode ? QStringLiteral("SAVE CHANGES") : QStringLiteral("SAVE PARTY")));
    m_saveSpinner->setVisible(saving);
}

void PartyFormSheet::restyleChoices()
{
    // The type pair uses the default of 0 ms and switches at once, while the balance pair fades
    // over 200 ms. All four buttons are handled each time, and those already at their target are
    // simply repainted.
    styleChoice(m_customerButton, parties::receiveGreen());
    styleChoice(m_supplierButton, parties::supplierOrange());
    styleChoice(m_receiveButton, parties::receiveGreen(), 200);
    styleChoice(m_payButton, parties::payRed(), 200);
}

} // namespace sorvik
