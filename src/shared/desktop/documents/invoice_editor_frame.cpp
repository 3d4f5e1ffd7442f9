/*
 * Runs the common part of a bill editor, while a derived class supplies the party, the lines and
 * the reading of a stored bill through virtual hooks. build comes first: it ties the editor to an
 * InvoiceEditorState and creates the widgets, or a refusal page instead. From then on the date,
 * tax and discount go into that state, and the refresh methods carry it back to the widgets.
 * Loading a stored bill and saving share one busy flag. The coroutines check a QPointer after a
 * wait before they touch the editor, which may be gone by then.
 */
#include "shared/desktop/documents/invoice_editor_frame.h"

#include "backend/backend_error.h"
#include "backend/schema/text_lengths.h"
#include "backend/signed_in_user.h"
#include "core/debug_log.h"
#include "core/documents/stock_shortfalls.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "core/number_format.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/elided_label.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/select_on_focus.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::documents {

namespace {

// An input as its setting has it: hidden, or disabled under the off caption.
void showSetting(QWidget *box, QLabel *caption, QWidget *field, bool on, const InvoiceInputTexts &texts)
{
    // Without an off caption the whole box is shown or hidden, and the caption and the field's
    // enabled state stay as they were.
    if (texts.offCaption.isEmpty()) {
        box->setVisible(on);
        return;
    }
    caption->setText(on ? texts.caption : texts.offCaption);
    field->setEnabled(on);
}

} // namespace

// Creates no widgets: the hooks build calls, such as buildPartyPicker, are pure virtual here and
// can't be reached until the derived constructor runs. The kind is copied, so the caller's object
// need not outlive this call.
InvoiceEditorFrame::InvoiceEditorFrame(const InvoiceEditorKind &kind, bool stored, QWidget *parent)
    : DocumentEditorFrame(kind.look, parent)
    , m_kind(kind)
    , m_stored(stored)
{
    setObjectName(m_kind.screenName);
}

bool InvoiceEditorFrame::build(InvoiceEditorState &state)
{
    // Only the address is kept, so the state must live as long as the editor uses it. It is set
    // before the rights are checked because setBusy writes to it even when no button was built.
    m_state = &state;
    const QString action = m_stored ? QStringLiteral("edit") : QStringLiteral("create");
    m_denied = !StaffPermissions::hasAccess(m_kind.permissionArea, action);
    if (m_denied) {
        // For a stored bill in the area "sales" this reads "You don't have permission to edit
        // sales."
        buildDenied(buildBar(m_stored ? m_kind.deniedEditTitle : m_kind.newTitle),
            QStringLiteral("You don't have permission to ") + action + QStringLiteral(" ")
                + m_kind.permissionArea + QStringLiteral("."));
        return false;
    }
    buildBody(buildBar(m_stored ? m_kind.editTitle : m_kind.newTitle, barAction()),
        { buildPartyCard(), buildItemsCard(), buildTotalsCard() }, buildBottomBar());
    // The refreshes and setBusy come after buildBody because they write into widgets it has just
    // been given: the date button, the line tiles and the save buttons.
    refreshDate();
    refreshLines();
    setBusy(m_state->busy);
    installFocusRelease(this);
    guardLines([this] { return m_lineWork.unsaved(m_stored, lineCount()); });
    return true;
}

// ---------------------------------------------------------------- layout

QWidget *InvoiceEditorFrame::buildPartyCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(m_kind.partyHeading, &layout, this);
    layout->addWidget(buildPartyPicker(card));

    auto *row = new QHBoxLayout;
    m_number = new QLineEdit(card);
    m_number->setObjectName(m_kind.numberName);
    // The field cuts longer text, and fillDraft takes the number from this field, so no longer
    // number reaches the draft from here.
    m_number->setMaxLength(int(backend::schema::kNumberLength));
    row->addWidget(ui::labeled(m_kind.numberCaption, m_number, card), 1);
    m_dateButton = new QPushButton(card);
    m_dateButton->setObjectName(QStringLiteral("billDateButton"));
    if (!m_kind.dateIcon.isNull()) {
        m_dateButton->setIcon(m_kind.dateIcon);
        m_dateButton->setLayoutDirection(Qt::RightToLeft); // the icon after the date
    }
    connect(m_dateButton, &QPushButton::clicked, this, [this] { selectDate(); });
    row->addWidget(ui::labeled(m_kind.dateCaption, m_dateButton, card), 1);
    layout->addLayout(row);
    return card;
}

QWidget *InvoiceEditorFrame::buildItemsCard()
{
    auto *add = new QPushButton(m_kind.addText);
    add->setObjectName(m_kind.addName);
    theme::setRole(add, m_kind.addRole);
    connect(add, &QPushButton::clicked, this, [this] { addRequested(); });
    return buildLinesCard(m_kind.linesHeading, add);
}

QWidget *InvoiceEditorFrame::inputBox(QWidget *field, QLabel **caption)
{
    // The box starts as a child of the field's present parent, and adding the field to the layout
    // then moves it into the box. Hiding the box therefore hides caption and field together, which
    // showSetting relies on.
    auto *box = new QWidget(field->parentWidget());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    *caption = new QLabel(box);
    if (m_kind.inputCaptionRole)
        theme::setRole(*caption, m_kind.inputCaptionRole);
    layout->addWidget(*caption);
    layout->addWidget(field);
    return box;
}

QWidget *InvoiceEditorFrame::buildTotalsCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(QStringLiteral("TOTALS & NOTES"), &layout, this);

    auto *inputs = new QHBoxLayout;
    m_billTax = new QComboBox(card);
    m_billTax->setObjectName(QStringLiteral("billTaxChoice"));
    addRateChoices(m_billTax, m_kind.billRates, QStringLiteral("None"));
    // activated comes only from the user's choice, not from a selection made in code.
    // refreshTotals can thus call selectRate on this box without starting itself again.
    connect(m_billTax, &QComboBox::activated, this, [this] {
        m_state->billTaxPercent = chosenRate(m_billTax);
        refreshTotals();
    });
    m_billTaxBox = inputBox(m_billTax, &m_billTaxCaption);
    m_billTaxCaption->setText(m_kind.billTaxTexts.caption);
    inputs->addWidget(m_billTaxBox, 1);

    m_discount = new QLineEdit(card);
    m_discount->setObjectName(QStringLiteral("discountField"));
    m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::selectAllOnFocus(m_discount);
    // textChanged also fires for setText, so a discount filled in by showStoredFigures passes
    // through here too. Text that is no amount counts as 0 in the totals, while its message stays
    // in discountProblem.
    connect(m_discount, &QLineEdit::textChanged, this, [this](const QString &text) {
        const MoneyReading typed = readMoney(text, m_kind.discountReading);
        m_state->discount = typed.value.value_or(Money());
        m_state->discountProblem = typed.error; // refused at "Save": never saved as 0
        refreshTotals();
    });
    // The box holds the field with its "₹ " prefix, but refreshTotals hands showSetting m_discount
    // itself, so a discount that is switched off under an off caption disables just the input.
    m_discountBox = inputBox(ui::prefixed(QStringLiteral("₹ "), m_discount, card), &m_discountCaption);
    m_discountCaption->setText(m_kind.discountTexts.caption);
    inputs->addWidget(m_discountBox, 1);
    layout->addLayout(inputs);
    buildTotalsBlock(card, layout, m_kind.notesCaption);
    return card;
}

QWidget *InvoiceEditorFrame::buildBottomBar()
{
    m_save = new QPushButton(m_kind.saveText);
    m_save->setObjectName(QStringLiteral("saveButton"));
    theme::setRole(m_save, m_kind.saveRole);
    connect(m_save, &QPushButton::clicked, this, [this] { saveRequested(false); });
    QList<QPushButton *> buttons { m_save };
    // A kind without a print text leaves m_savePrint null, so later code has to test it before
    // use.
    if (!m_kind.printText.isEmpty()) {
        m_savePrint = new QPushButton(ui::shownAsWritten(m_kind.printText));
        m_savePrint->setObjectName(QStringLiteral("savePrintButton"));
        theme::setRole(m_savePrint, m_kind.printRole);
        connect(m_savePrint, &QPushButton::clicked, this, [this] { saveRequested(true); });
        buttons << m_savePrint;
    }
    return buildSaveBar(buttons, m_kind.buttonStretch);
}

QWidget *InvoiceEditorFrame::makeLineTile(int index)
{
    // The tile is a snapshot of the line as lineView gives it now. It doesn't follow later
    // changes; refreshLines has to make new tiles.
    const InvoiceLineView line = lineView(index);
    auto *tile = new QFrame(linesBox());
    tile->setObjectName(QString::fromLatin1(m_kind.tileRole));
    theme::setRole(tile, m_kind.tileRole);
    auto *layout = new QHBoxLayout(tile);
    auto *info = new QVBoxLayout;

    // A long name may be cut to the line's width (the full name is the
    // tooltip), so the price, the buttons and the totals stay in the window.
    QLabel *name = m_kind.elideLineName ? new ElidedLabel(line.name, tile) : new QLabel(line.name, tile);
    if (!m_kind.tileNameLabel.isEmpty())
        name->setObjectName(m_kind.tileNameLabel);
    theme::setRole(name, "strong");
    info->addWidget(name);
    auto *marks = new QHBoxLayout;
    for (const InvoiceLineMark &mark : line.marks)
        marks->addWidget(ui::coloured(mark.text, mark.colour, false, tile));
    marks->addStretch();
    info->addLayout(marks);
    info->addWidget(ui::coloured(line.mrp, ui::kGrey, false, tile));
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(new QLabel(line.unitPrice, tile));
    // A rate of 0 gets no chip, so the unit price then stands alone in its row.
    if (line.gstRate > Decimal())
        priceRow->addWidget(
            ui::chip(QStringLiteral("+ ") + fmt::plainDecimal(line.gstRate) + QStringLiteral("% GST"),
                ui::kGreen, tile));
    priceRow->addStretch();
    info->addLayout(priceRow);
    info->addWidget(ui::coloured(QStringLiteral("Qty: ") + fmt::plainDecimal(line.quantity)
            + QStringLiteral(" Paid + ") + fmt::plainDecimal(line.freeQuantity) + QStringLiteral(" Free"),
        m_kind.quantityColour, false, tile));
    layout->addLayout(info, 1);

    auto *total = new QLabel(QStringLiteral("₹") + fmt::fixed2(line.total), tile);
    theme::setRole(total, "strong");
    layout->addWidget(total);
    auto *edit = new QToolButton(tile);
    edit->setObjectName(m_kind.editName);
    edit->setText(QStringLiteral("✎"));
    edit->setToolTip(QStringLiteral("Edit"));
    connect(edit, &QToolButton::clicked, this, [this, index] { editRequested(index); });
    layout->addWidget(edit);
    auto *remove = new QToolButton(tile);
    remove->setObjectName(m_kind.removeName);
    if (m_kind.removeIcon.isNull())
        remove->setText(QStringLiteral("✕"));
    else
        remove->setIcon(m_kind.removeIcon);
    remove->setToolTip(QStringLiteral("Delete"));
    connect(remove, &QToolButton::clicked, this, [this, index] { removeRequested(index); });
    layout->addWidget(remove);
    return tile;
}

QWidget *InvoiceEditorFrame::makeEmptyLines()
{
    auto *empty = new QWidget(linesBox());
    auto *layout = new QVBoxLayout(empty);
    // The hook's default answer is null, which leaves just the two texts.
    if (QWidget *icon = emptyLinesIcon(empty))
        layout->addWidget(icon, 0, Qt::AlignHCenter);
    for (const QString &text : { QStringLiteral("No items yet"), m_kind.emptyHint }) {
        // The first text is told from the hint by its wording. The literal stands both in the list
        // and in this comparison, and changing one alone would draw the heading like the hint.
        auto *label = ui::coloured(text, ui::kGrey, text == QLatin1String("No items yet"), empty);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    return empty;
}

// ---------------------------------------------------------------- refresh

void InvoiceEditorFrame::refreshLines()
{
    // Repaints without marking anything as unsaved work; linesEdited does both. The totals follow
    // because they depend on the lines.
    showLines(
        lineCount(), [this](int i) { return makeLineTile(i); }, [this] { return makeEmptyLines(); });
    refreshTotals();
}

void InvoiceEditorFrame::refreshTotals()
{
    // The tax box is null until buildTotalsCard has run, and stays null in a refused editor, so
    // there is nothing to fill.
    if (!m_billTax)
        return;
    const DocumentTotals t = currentTotals();
    // The rows are computed anew from the lines and the state on each call, so a caller only has
    // to change the state first.
    showTotals(editorTotalRows(t, m_state->billTaxPercent, m_kind.discountRow), t.grandTotal);

    showSetting(m_billTaxBox, m_billTaxCaption, m_billTax, m_state->billTaxOn, m_kind.billTaxTexts);
    // Puts the state's rate back into the box, which is how a stored bill's tax gets there:
    // showStoredFigures sets just the state.
    selectRate(m_billTax, m_state->billTaxPercent);
    showSetting(m_discountBox, m_discountCaption, m_discount, m_state->discountOn, m_kind.discountTexts);
    // A chosen party always shows in an emptied field.
    const std::optional<QString> party = chosenPartyName();
    if (party && partyField()->text().isEmpty())
        partyField()->setText(*party);
}

void InvoiceEditorFrame::setBusy(bool busy)
{
    // The state takes the flag even if there are no buttons. saveThrough tests the state, not the
    // buttons, so a save asked for in another way is held back too.
    m_state->busy = busy;
    if (!m_save)
        return;
    m_save->setEnabled(!busy);
    if (m_savePrint)
        m_savePrint->setEnabled(!busy);
    m_save->setText(busy ? QStringLiteral("Saving…") : m_kind.saveText);
}

void InvoiceEditorFrame::refreshDate()
{
    m_dateButton->setText(m_state->billDate.toString(QStringLiteral("dd/MM/yyyy")));
}

void InvoiceEditorFrame::linesEdited()
{
    // Marked before the repaint, so the lines already count as edited when the leave guard set in
    // build next asks. The templates appendTo, replaceIn and removeFrom all end here after
    // changing the list.
    m_lineWork.edited();
    refreshLines();
    recheckStock();
}

// ---------------------------------------------------------------- loads

void InvoiceEditorFrame::startLoads(const QList<std::function<QCoro::Task<void>()>> &loads)
{
    // The count and the connection below are in place before any load starts, because a load that
    // never has to wait finishes inside the loop and calls markLoadDone at once.
    expectLoads(int(loads.size()));
    // The picker's catalogue is read once the editor has what it shows, so
    // the opening reads never queue behind it.
    connect(
        this, &DocumentEditorFrame::loaded, this, [this] { prefetchItems(); }, Qt::SingleShotConnection);
    for (const std::function<QCoro::Task<void>()> &load : loads) {
        // The guard and the load are parameters, not captures: a coroutine keeps its parameters in
        // its own frame, while captures would die with the lambda object at the end of this
        // statement. The loads run side by side, since none is awaited here.
        [](QPointer<InvoiceEditorFrame> self, std::function<QCoro::Task<void>()> load) -> QCoro::Task<void> {
            QCoro::Task<void> loading = load();
            co_await loading;
            if (self)
                self->markLoadDone();
        }(QPointer<InvoiceEditorFrame>(this), load);
    }
}

QCoro::Task<void> InvoiceEditorFrame::prefetchItems()
{
    const std::optional<QString> company = AppGlobals::currentCompanyId;
    // With no company chosen nothing is read and m_itemsRead stays as it was, so a first
    // openAddSheet will ask again.
    if (!company)
        co_return;
    QPointer<InvoiceEditorFrame> self(this);
    try {
        QCoro::Task<QList<records::Item>> fetching = items::fetchCatalogue(*company);
        const QList<records::Item> rows = co_await fetching;
        // The editor may have closed during the read, and then its members must not be touched.
        // The flag is set only after a read that succeeded.
        if (self) {
            m_state->items = rows;
            m_itemsRead = true;
        }
    } catch (const std::exception &e) {
        // A failure is only logged: the items already held stay, and if none had arrived yet,
        // openAddSheet tries again.
        logError(QStringLiteral("Items prefetch error: "), errorText(e));
    }
}

QCoro::Task<void> InvoiceEditorFrame::loadStored()
{
    QPointer<InvoiceEditorFrame> self(this);
    // Copied before the wait because the catch block may run after the editor is gone, when m_kind
    // can no longer be read.
    const QString logged = m_kind.loadFailureLog;
    // Busy keeps the save buttons off and makes saveThrough refuse while the bill is being read,
    // so a half-filled editor can't be saved.
    setBusy(true);
    try {
        QCoro::Task<void> reading = readStored();
        co_await reading;
    } catch (const std::exception &e) {
        logError(logged, errorText(e));
        // Two different tests: the message needs an editor still on show, while the busy flag
        // below is cleared as long as the object exists.
        if (stillShown(self))
            showSnackBar(this, m_kind.loadFailureShown + errorText(e), SnackKind::Error);
    }
    if (self)
        setBusy(false);
}

// Repaints the date only. The tax box and the totals take the new figures at the next
// refreshTotals after this.
void InvoiceEditorFrame::showStoredFigures(const QString &number, const QDateTime &billDate, Money discount,
    Decimal billTaxPercent, const QString &notes)
{
    m_number->setText(number);
    m_state->billDate = billDate;
    // A new text runs the textChanged handler at once, which writes the discount read from two
    // decimals into the state. The exact amount must therefore be assigned after this line. A
    // discount of 0 leaves the field empty.
    m_discount->setText(discount > Money() ? fmt::fixed2(discount) : QString());
    m_state->discount = discount; // the field's echo must not round it
    m_state->billTaxPercent = billTaxPercent;
    notesField()->setPlainText(notes);
    refreshDate();
}

// ---------------------------------------------------------------- actions

QCoro::Task<void> InvoiceEditorFrame::selectDate()
{
    QPointer<InvoiceEditorFrame> self(this);
    const std::optional<QDateTime> picked = co_await pickBillDate(m_state->billDate.date());
    // No date picked keeps the old one. The guard is tested first, since m_state belongs to an
    // editor that may have closed while the picker was open.
    if (!self || !picked)
        co_return;
    m_state->billDate = *picked;
    refreshDate();
}

QCoro::Task<void> InvoiceEditorFrame::openAddSheet(
    std::function<QWidget *(const QList<records::Item> &)> makeSheet)
{
    QPointer<InvoiceEditorFrame> self(this);
    // Only an opening before the first successful read waits. Later ones show the list already
    // held, and if this read fails too, the sheet still opens over whatever the state holds.
    if (!m_itemsRead) {
        QCoro::Task<void> reading = prefetchItems();
        co_await reading;
        if (!self)
            co_return;
    }
    // Copied before the renewal starts, because that replaces m_state->items. The second sheet
    // thus offers what was read while the first was opening, provided that read has arrived.
    const QList<records::Item> catalogue = m_state->items;
    prefetchItems(); // renews the catalogue for the next opening, not this one
    Navigator *nav = Navigator::current();
    if (!stillShown(self) || !nav)
        co_return;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // makeSheet is called only after the checks above, so no sheet is created that nobody would
    // show.
    co_await nav->showBottomSheet(makeSheet(catalogue));
}

QCoro::Task<void> InvoiceEditorFrame::openEditSheet(int index, std::function<QWidget *()> makeSheet)
{
    Navigator *nav = Navigator::current();
    // The position comes from a tile, so it is checked against the list as it is now: with 3
    // lines, 0 to 2 pass. makeSheet may then count on a line being there.
    if (!nav || index < 0 || index >= lineCount())
        co_return;
    co_await nav->showBottomSheet(makeSheet());
}

void InvoiceEditorFrame::closeSheet(QWidget *sheet)
{
    if (Navigator *nav = Navigator::current())
        nav->pop(sheet);
}

std::optional<QString> InvoiceEditorFrame::currentCompany()
{
    // Lets fillDraft, a template in the header, read the session globals without the header
    // including them; currentSession does the same for saveThrough.
    return AppGlobals::currentCompanyId;
}

Session InvoiceEditorFrame::currentSession()
{
    return AppGlobals::session();
}

QString InvoiceEditorFrame::typedNotes() const
{
    return notesField() ? notesField()->toPlainText() : QString();
}

void InvoiceEditorFrame::finishSave()
{
    // A successful save leaves the editor busy up to this point, so a second press can't store the
    // bill twice. The true passed to pop is the result for whoever opened the editor.
    setBusy(false);
    if (Navigator *nav = Navigator::current())
        nav->pop(this, true);
}

bool InvoiceEditorFrame::refuse(const std::optional<QString> &problem)
{
    if (problem)
        showSnackBar(this, *problem, SnackKind::Warning);
    // True means stop. The presence of a problem decides, not its text, so even an empty message
    // refuses.
    return problem.has_value();
}

std::optional<QString> InvoiceEditorFrame::signedInUser() const
{
    return backend::signedInUserId();
}

QCoro::Task<bool> InvoiceEditorFrame::warnBeforeSave(QCoro::Task<QString> reading)
{
    QPointer<InvoiceEditorFrame> self(this);
    // The task is moved into the wait, so the caller's copy is spent afterwards.
    const QString warning = co_await stockWarningBeforeSave(std::move(reading));
    if (!stillShown(self))
        co_return false;
    // A warning informs but doesn't stop the save. False is returned only when the editor is no
    // longer shown, and saveThrough then stores nothing.
    if (!warning.isEmpty())
        showSnackBar(this, warning, SnackKind::Warning);
    co_return true;
}

QString InvoiceEditorFrame::saveFailure(const std::exception &e) const
{
    // The plain text needs all three: a kind that asks for it, a backend error, and exactly the
    // number-taken message. Any other failure gets "Error: " in front.
    const auto *backendError = dynamic_cast<const backend::BackendError *>(&e);
    if (m_kind.numberTakenShownPlain && backendError && backendError->message() == numberTakenMessage())
        return backendError->message();
    return QStringLiteral("Error: ") + errorText(e);
}

bool InvoiceEditorFrame::saidOutcome(
    const QPointer<InvoiceEditorFrame> &self, bool stored, const QString &text)
{
    // False here says nothing about the store: a bill saved after the editor was closed also ends
    // this way, and saveThrough then returns no outcome.
    if (!stillShown(self))
        return false;
    // Only a failure frees the buttons for another try; after a success finishSave does it.
    if (!stored)
        self->setBusy(false);
    showSnackBar(self.data(), text, stored ? SnackKind::Success : SnackKind::Error);
    return stored;
}

} // namespace sorvik::documents
