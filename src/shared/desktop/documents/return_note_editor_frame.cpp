/*
 * Builds a return note's editor, shows the draft's lines and totals, and runs the save for the
 * kind's editor, which holds the draft and answers the hooks. build() comes first, since it makes
 * the widgets; after a refusal they stay null, and the methods that show or read fields check for
 * that. Typed changes go to the kind through fieldsChanged(), and showLinesAndTotals() draws the
 * result back from lineCount(), lineView() and currentTotals(). The save buttons reach runSave()
 * through saveRequested(), and m_busy keeps one save running at a time.
 */
#include "shared/desktop/documents/return_note_editor_frame.h"

#include "backend/schema/text_lengths.h"
#include "core/debug_log.h"
#include "core/documents/document_number_fields.h"
#include "core/documents/stock_shortfalls.h"
#include "core/error_text.h"
#include "core/items/catalogue_reads.h"
#include "core/number_format.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/focus_release.h"
#include "shared/desktop/loader_parts.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/rate_choices.h"
#include "shared/desktop/screen_guard.h"
#include "shared/desktop/session/staff_permissions.h"
#include "shared/desktop/shown_as_written.h"
#include "shared/desktop/snack_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvik::documents {

QString returnLineDetails(const QString &batchNo, Decimal quantity, Decimal price, Decimal gstRate)
{
    QString details = QStringLiteral("Batch: ") + batchNo + QStringLiteral(" · Qty: ")
        + fmt::plainDecimal(quantity) + QStringLiteral(" · ") + fmt::rupeesPrice(price);
    // A rate of 0 adds nothing, so such a line's text ends with the price instead of "GST: 0.0%".
    if (gstRate > Decimal())
        details += QStringLiteral(" · GST: ") + fmt::plainDecimal(gstRate) + QStringLiteral("%");
    return details;
}

// Makes no fields yet: build() asks lineCount() and currentTotals(), which are pure virtual here
// and can be answered only once the kind's own object exists. The kind therefore calls build()
// after this constructor has returned.
ReturnNoteEditorFrame::ReturnNoteEditorFrame(const ReturnNoteEditorKind &kind, bool editing, QWidget *parent)
    : DocumentEditorFrame(kind.look, parent)
    , m_kind(kind)
    , m_editing(editing)
{
    setObjectName(m_kind.screenName);
    // A QWidget subclass paints no style sheet background of its own without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    if (m_kind.screenRole)
        theme::setRole(this, m_kind.screenRole);
}

// A refusal returns before any field is made, so m_number, m_totalsCard and the others stay null,
// and m_denied makes runSave() do nothing.
bool ReturnNoteEditorFrame::build()
{
    const QString title = m_editing ? m_kind.editTitle : m_kind.newTitle;
    // The right asked depends on the mode, so someone may be let into new notes and still be
    // refused a stored one.
    m_denied = !StaffPermissions::hasAccess(
        m_kind.permissionArea, m_editing ? QStringLiteral("edit") : QStringLiteral("create"));
    if (m_denied) {
        buildDenied(buildBar(title, nullptr, m_kind.caption), m_kind.deniedReason(m_editing));
        return false;
    }
    const QString saveText = m_editing ? QStringLiteral("UPDATE") : QStringLiteral("SAVE");
    QWidget *barActions = buildBarActions(saveText);

    QPushButton *save = ui::makeFilledButton(saveText, m_kind.accent, QStringLiteral("saveButton"));
    QPushButton *savePrint = ui::makeFilledButton(ui::shownAsWritten(QStringLiteral("SAVE & PRINT")),
        m_kind.printColour, QStringLiteral("savePrintButton"));
    savePrint->setToolTip(QStringLiteral("Save & Print"));
    for (QPushButton *button : { save, savePrint })
        button->setMinimumHeight(44);
    connect(save, &QPushButton::clicked, this, [this] { saveRequested(false); });
    connect(savePrint, &QPushButton::clicked, this, [this] { saveRequested(true); });
    // The title bar's buttons are already in this list, and setBusy() goes through it, so a save
    // control left out would stay visible during a save.
    m_saveControls << save << savePrint;
    QWidget *saveBar = buildSaveBar({ save, savePrint }, 0);
    // Sits in the save bar beside the buttons it stands in for; setBusy() shows either the one or
    // the others.
    auto *bottomSpinner = new ArcSpinner(28, m_kind.accent, 1000, saveBar);
    bottomSpinner->setObjectName(QStringLiteral("saveBusyRing"));
    saveBar->layout()->addWidget(bottomSpinner);
    m_busyControls << bottomSpinner;

    auto *add = ui::makeFilledButton(QStringLiteral("Add Item"), m_kind.accent, m_kind.addButtonName);
    connect(add, &QPushButton::clicked, this, [this] { addRequested(); });
    QWidget *notesCard = ui::makeRoundedCard(this);
    auto *notesLayout = new QVBoxLayout(notesCard);
    QPlainTextEdit *notes = buildNotesField(notesCard, QStringLiteral("Notes (optional)"), 3);
    notesLayout->addWidget(notes);
    connect(notes, &QPlainTextEdit::textChanged, this, [this] { fieldsChanged(); });

    // The cards stand on the screen in the order of this list. buildTotalsCard() also sets
    // m_totalsCard, without which showLinesAndTotals() draws nothing.
    buildBody(buildBar(title, barActions, m_kind.caption),
        { buildHeaderCard(), buildLinesCard(QStringLiteral("RETURN ITEMS"), add), buildTotalsCard(),
            notesCard },
        saveBar);
    installFocusRelease(this);
    // Passed as a function and not as a value, so the answer follows the line count and edits at
    // the moment it is asked.
    guardLines([this] { return m_lineWork.unsaved(m_editing, lineCount()); });
    // Draws the lines the draft already has; with none, this hides the totals card.
    showLinesAndTotals();
    // Hides both rings, which have been made like any other widget and would otherwise show next
    // to the save buttons.
    setBusy(false);
    return true;
}

// At the right of the title bar: a small ring while busy, otherwise the
// print button and SAVE/UPDATE, the same saves as the bottom bar's.
QWidget *ReturnNoteEditorFrame::buildBarActions(const QString &saveText)
{
    auto *actions = new QWidget(this);
    auto *layout = new QHBoxLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new ArcSpinner(18, m_kind.accent, 1000, actions);
    spinner->setObjectName(QStringLiteral("barBusyRing"));
    layout->addWidget(spinner);
    auto *print = new QToolButton(actions);
    print->setObjectName(QStringLiteral("barPrintButton"));
    print->setIcon(QIcon(QStringLiteral(":/images/sales_icon_print.svg")));
    print->setIconSize(QSize(22, 22));
    print->setToolTip(QStringLiteral("Save & Print"));
    print->setAutoRaise(true);
    layout->addWidget(print);
    QPushButton *save = ui::makeFilledButton(saveText, m_kind.accent, QStringLiteral("barSaveButton"));
    layout->addWidget(save);
    connect(print, &QToolButton::clicked, this, [this] { saveRequested(true); });
    connect(save, &QPushButton::clicked, this, [this] { saveRequested(false); });
    // Joins the bottom bar's controls in the same two lists, so both places change together.
    m_saveControls << print << save;
    m_busyControls << spinner;
    return actions;
}

QWidget *ReturnNoteEditorFrame::buildHeaderCard()
{
    QWidget *card = ui::makeRoundedCard(this);
    auto *layout = new QVBoxLayout(card);
    auto *banner = new QLabel(m_kind.banner, card);
    banner->setObjectName(QStringLiteral("returnBanner"));
    banner->setWordWrap(true);
    if (m_kind.bannerRole)
        theme::setRole(banner, m_kind.bannerRole);
    layout->addWidget(banner);

    auto *numberRow = new QHBoxLayout;
    m_number = new QLineEdit(card);
    m_number->setObjectName(QStringLiteral("returnNumberField"));
    // QLineEdit applies this limit to text set by code as well, so a longer number passed to
    // showNumber() or showStored() is cut too.
    m_number->setMaxLength(int(backend::schema::kNumberLength));
    m_number->setMinimumHeight(40);
    numberRow->addWidget(ui::labeled(QStringLiteral("Return No."), m_number, card), 2);
    // textChanged also fires when code sets the text. That is how a number given to showNumber()
    // reaches the draft, and why showStored() has to block it.
    connect(m_number, &QLineEdit::textChanged, this, [this] { fieldsChanged(); });
    m_dateButton = new QPushButton(card);
    m_dateButton->setObjectName(QStringLiteral("returnDateButton"));
    m_dateButton->setMinimumHeight(40);
    numberRow->addWidget(m_dateButton, 1, Qt::AlignBottom);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { chooseDate(); });
    layout->addLayout(numberRow);

    m_partyBox = new QComboBox(card);
    m_partyBox->setObjectName(m_kind.partyBoxName);
    m_partyBox->setPlaceholderText(m_kind.partyHint);
    m_partyBox->setMinimumHeight(40);
    layout->addWidget(m_partyBox);
    // activated fires for the user's choice only; filling the box in showParties() does not call
    // partyChosen().
    connect(m_partyBox, &QComboBox::activated, this, [this](int index) { partyChosen(index); });
    return card;
}

QWidget *ReturnNoteEditorFrame::buildTotalsCard()
{
    m_totalsCard = ui::makeRoundedCard(this);
    auto *layout = new QVBoxLayout(m_totalsCard);
    auto *inputs = new QHBoxLayout;
    m_discount = new QLineEdit(m_totalsCard);
    m_discount->setObjectName(QStringLiteral("discountField"));
    m_discount->setPlaceholderText(QStringLiteral("Discount (₹)"));
    inputs->addWidget(ui::labeled(QStringLiteral("Discount (₹)"), m_discount, m_totalsCard), 1);
    m_billRate = new QComboBox(m_totalsCard);
    m_billRate->setObjectName(QStringLiteral("globalGstDropdown"));
    addRateChoices(m_billRate, m_kind.billRates, QStringLiteral("None"));
    inputs->addWidget(ui::labeled(QStringLiteral("Global GST"), m_billRate, m_totalsCard), 1);
    layout->addLayout(inputs);
    // The order matters: the totals are worked out from the draft, so it must have the new
    // discount before they are drawn.
    connect(m_discount, &QLineEdit::textChanged, this, [this] {
        fieldsChanged();
        showLinesAndTotals();
    });
    // The draft is read first here too. As activated ignores changes made by code, showStored()
    // can select a rate without a blocker on this box.
    connect(m_billRate, &QComboBox::activated, this, [this] {
        fieldsChanged();
        showLinesAndTotals();
    });
    buildTotalsBlock(m_totalsCard, layout, QString(), m_kind.totalLabel);
    return m_totalsCard;
}

QWidget *ReturnNoteEditorFrame::makeLineTile(int index)
{
    const ReturnLineView line = lineView(index);
    auto *tile = new QPushButton(linesBox());
    tile->setObjectName(QStringLiteral("returnLineTile"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setMinimumHeight(64);
    theme::setRole(tile, "returnLineTile");
    auto *row = new QHBoxLayout(tile);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(line.name, tile);
    name->setObjectName(QStringLiteral("lineName"));
    theme::setRole(name, "saleDetailScreenName");
    texts->addWidget(name);
    auto *details = new QLabel(line.details, tile);
    details->setObjectName(QStringLiteral("lineDetails"));
    theme::setRole(details, "saleDetailScreenDetails");
    texts->addWidget(details);
    row->addLayout(texts, 1);
    auto *amount = new QLabel(fmt::rupees2(line.total), tile);
    amount->setObjectName(QStringLiteral("lineAmount"));
    theme::setRole(amount, "saleDetailScreenName");
    row->addWidget(amount);
    // Lies inside the tile but takes its own clicks, so removing a line does not also open it for
    // editing.
    auto *remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("removeLineButton"));
    remove->setIcon(QIcon(QStringLiteral(":/images/sales_icon_delete.svg")));
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAutoRaise(true);
    row->addWidget(remove);
    connect(tile, &QPushButton::clicked, this, [this, index] { editRequested(index); });
    connect(remove, &QToolButton::clicked, this, [this, index] { removeRequested(index); });
    return tile;
}

void ReturnNoteEditorFrame::showLinesAndTotals()
{
    // Reached before the totals card is made or after a refusal, there is nothing to draw on.
    if (!m_totalsCard)
        return;
    const int count = lineCount();
    showLines(
        count, [this](int i) { return makeLineTile(i); }, [this] { return new QWidget(linesBox()); });
    // The discount keeps its value while no row shows it.
    m_totalsCard->setVisible(count > 0);
    // Subtotal is shown even at zero; the other rows appear only above zero. A note with a bill
    // rate of 5 and no discount shows Subtotal, "Global GST (5.0%)" and the grand total, plus
    // item-level GST if its lines have some.
    const DocumentTotals t = currentTotals();
    QList<EditorTotalRow> rows { { QStringLiteral("Subtotal"), t.subtotal } };
    if (t.itemLevelTax > Money())
        rows.append({ QStringLiteral("Item-Level GST"), t.itemLevelTax });
    if (t.globalTaxAmount > Money())
        rows.append({ QStringLiteral("Global GST (") + fmt::plainDecimal(billRate()) + QStringLiteral("%)"),
            t.globalTaxAmount });
    if (t.discount > Money())
        rows.append({ QStringLiteral("Discount"), t.discount, true });
    showTotals(rows, t.grandTotal);
}

// Changes the display only; the draft gets its date through dateChosen(). The day is kept even
// without a button, because chooseDate() opens the picker on it.
void ReturnNoteEditorFrame::showDate(const QDate &day)
{
    m_shownDay = day;
    if (m_dateButton)
        m_dateButton->setText(day.toString(QStringLiteral("dd/MM/yyyy")));
}

void ReturnNoteEditorFrame::showParties(const QStringList &names, int chosen)
{
    if (!m_partyBox)
        return;
    // Clearing and filling move the current index several times; listeners to the box hear none of
    // it.
    const QSignalBlocker quiet(m_partyBox);
    m_partyBox->clear();
    m_partyBox->addItems(names);
    // Set after the names, as the index counts in the new list; -1 leaves nobody chosen and shows
    // the hint.
    m_partyBox->setCurrentIndex(chosen);
}

void ReturnNoteEditorFrame::showStored(
    const QString &number, Money discount, Decimal billPercent, const QString &notes)
{
    if (!m_number)
        return;
    {
        // Unblocked, setting the number would call fieldsChanged() while the notes field still
        // held its old text. ReturnNoteEditor would copy that into its draft, and as `notes`
        // refers to the draft's own string, the stored notes would be lost before they were shown.
        const QSignalBlocker quietNumber(m_number);
        const QSignalBlocker quietDiscount(m_discount);
        const QSignalBlocker quietNotes(notesField());
        m_number->setText(number);
        // No discount leaves the field empty, so that its hint shows instead of "0.00".
        m_discount->setText(discount > Money() ? fmt::fixed2(discount) : QString());
        selectRate(m_billRate, billPercent);
        notesField()->setPlainText(notes);
    }
    // The blocked signals redrew nothing, so the totals are drawn here, once all fields are set.
    showLinesAndTotals();
}

// Signals are left on deliberately: a number that differs from the shown one goes through
// fieldsChanged() into the draft.
void ReturnNoteEditorFrame::showNumber(const QString &number)
{
    if (m_number)
        m_number->setText(number);
}

// Stops typing only; showNumber() still changes a locked field.
void ReturnNoteEditorFrame::lockNumber(bool locked)
{
    if (m_number)
        m_number->setEnabled(!locked);
}

// Hides the buttons and does not merely disable them, as the rings take their place. m_busy itself
// is what runSave() checks.
void ReturnNoteEditorFrame::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *control : std::as_const(m_saveControls))
        control->setVisible(!busy);
    for (QWidget *spinner : std::as_const(m_busyControls))
        spinner->setVisible(busy);
}

QString ReturnNoteEditorFrame::typedNumber() const
{
    return m_number ? m_number->text() : QString();
}

// Gives a value or an error for the text as it stands. ReturnNoteEditor takes 0 into the totals
// for unreadable text and keeps the error apart, so that the save can be refused.
MoneyReading ReturnNoteEditorFrame::typedDiscount() const
{
    return readMoney(m_discount ? m_discount->text() : QString(), discountField());
}

Decimal ReturnNoteEditorFrame::chosenBillRate() const
{
    return m_billRate ? chosenRate(m_billRate) : Decimal();
}

QString ReturnNoteEditorFrame::typedNotes() const
{
    return notesField() ? notesField()->toPlainText() : QString();
}

// The company is taken by value, because the text must outlive the caller while the read is
// awaited.
QCoro::Task<void> ReturnNoteEditorFrame::readCatalogue(QString companyId)
{
    QPointer<ReturnNoteEditorFrame> self(this);
    if (!companyId.isEmpty()) {
        try {
            auto readTask = items::fetchCatalogue(companyId);
            const QList<records::Item> rows = co_await readTask;
            // The editor may have been closed during the read, so its members are touched only
            // while self still holds it.
            if (self)
                m_catalogue = rows;
        } catch (const std::exception &error) {
            // A failed read leaves the earlier catalogue in place and does not disturb the user.
            logError(QStringLiteral("Items prefetch error: "), errorText(error));
        }
    }
    // Reached after success, failure and an empty company alike; otherwise the opening would go on
    // counting this load as pending.
    if (self)
        markLoadDone();
}

QCoro::Task<void> ReturnNoteEditorFrame::runSave(bool andPrint)
{
    // Four buttons lead here. Nothing is awaited between this check and setBusy(true), so a second
    // click cannot slip in between.
    if (busy() || accessDenied())
        co_return;
    // Checked before the busy state, so a refusal needs nothing undone.
    if (const std::optional<QString> problem = saveProblem()) {
        showSnackBar(this, *problem, SnackKind::Warning);
        co_return;
    }
    QPointer<ReturnNoteEditorFrame> self(this);
    setBusy(true);
    const QString warning = co_await stockWarningBeforeSave(stockWarning());
    if (!stillShown(self))
        co_return;
    // A shortfall only warns; the save goes on below.
    if (!warning.isEmpty())
        showSnackBar(this, warning, SnackKind::Warning);
    std::optional<SavedDocument> saved;
    QString failure;
    try {
        auto saveTask = storeNote();
        saved = co_await saveTask;
    } catch (const std::exception &error) {
        // Kept for later, since the editor may be gone by now; it is shown only after the check
        // that follows.
        failure = errorText(error); // any failure, not only the backend's
    }
    if (!stillShown(self))
        co_return;
    if (!saved) {
        // The draft and fields are untouched, and leaving the busy state lets the user correct
        // them and save again.
        showSnackBar(this, QStringLiteral("Error: ") + failure, SnackKind::Error);
        setBusy(false);
        co_return;
    }
    // Comes before printing, so that the draft already has its final number when printStored()
    // runs.
    noteStored(*saved);
    showSnackBar(this, savedMessage(), SnackKind::Success);
    if (andPrint) {
        // After the commit: the printed balance already holds the note.
        auto printTask = printStored(*saved);
        // Still busy while printing, so the note just stored cannot be saved a second time.
        co_await printTask;
        if (!stillShown(self))
            co_return;
    }
    setBusy(false);
    // Without a current navigator the editor stays open, with the note stored.
    if (Navigator *nav = Navigator::current())
        nav->pop(this, true);
}

QCoro::Task<void> ReturnNoteEditorFrame::chooseDate()
{
    QPointer<ReturnNoteEditorFrame> self(this);
    auto pickTask = pickBillDate(m_shownDay, m_kind.lastPickableDay);
    const std::optional<QDateTime> picked = co_await pickTask;
    // A dismissed picker gives no day, and both the draft and the button keep the old one.
    if (!self || !picked)
        co_return;
    // The kind gets the full date and time picked, while the button shows the day alone.
    dateChosen(*picked);
    showDate(picked->date());
}

} // namespace sorvik::documents
