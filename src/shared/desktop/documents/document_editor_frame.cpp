/*
 * Supplies the parts a document editor is put together from, and the waiting they share. A kind's
 * editor passes the bar from buildBar() to buildBody(), along with its cards and save bar, or to
 * buildDenied() when it may not be used. Later changes come in through showLines(), showTotals()
 * and recheckStock(), which do nothing until the part they fill has been built. The opening loads
 * are a plain count that markLoadDone() brings down to zero, where loaded() releases whenLoaded().
 */
#include "shared/desktop/documents/document_editor_frame.h"

#include "core/date_bounds.h"
#include "core/number_format.h"
#include "shared/desktop/access_denied_page.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/date_picker_dialog.h"
#include "shared/desktop/document_widgets.h"
#include "shared/desktop/documents/stock_warning_watch.h"
#include "shared/desktop/editor_header.h"
#include "shared/desktop/leave_guard.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <memory>

namespace sorvik::documents {

namespace {

// Takes every widget out of `layout`; they go later, since the clicked
// button may be among them.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once, because deleteLater() leaves the widget in place until the event
            // loop runs and it would show among the new ones.
            w->hide();
            w->deleteLater();
        }
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        // takeAt() hands the item over, so it is freed here. For a nested layout the item is the
        // layout itself; for a widget it is just the wrapper.
        delete item;
    }
}

} // namespace

// A tax of zero gets no row, but the discount always does. With a subtotal of 1000, no item-level
// tax, a bill tax of 50 and a discount of 0 there are three rows: subtotal, bill tax and discount.
QList<EditorTotalRow> editorTotalRows(
    const DocumentTotals &totals, Decimal billTaxPercent, const QString &discountLabel)
{
    QList<EditorTotalRow> rows { { QStringLiteral("Subtotal"), totals.subtotal } };
    if (totals.itemLevelTax > Money())
        rows.append({ QStringLiteral("Item-Level Tax"), totals.itemLevelTax });
    if (totals.globalTaxAmount > Money())
        rows.append(
            { QStringLiteral("Global Bill Tax (") + fmt::plainDecimal(billTaxPercent) + QStringLiteral("%)"),
                totals.globalTaxAmount });
    rows.append({ discountLabel, totals.discount, true });
    return rows;
}

DocumentEditorFrame::DocumentEditorFrame(const DocumentEditorLook &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
}

QWidget *DocumentEditorFrame::buildBar(const QString &title, QWidget *action, const QString &caption)
{
    return ui::makeEditorHeader(
        this, title, caption, action ? QList<QWidget *> { action } : QList<QWidget *> {});
}

// Stands in for buildBody(): both install the widget's one layout, so an editor calls one or the
// other. After this one m_stockWatch stays null and recheckStock() does nothing.
void DocumentEditorFrame::buildDenied(QWidget *bar, const QString &reason)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AccessDeniedPage(bar, reason));
}

void DocumentEditorFrame::buildBody(QWidget *bar, const QList<QWidget *> &cards, QWidget *saveBar)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    content->setObjectName(QString::fromLatin1(m_look.contentRole));
    theme::setRole(content, m_look.contentRole);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    for (QWidget *card : cards)
        column->addWidget(card);
    column->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Right above the save: what the lines would take below zero.
    m_stockNote = new QLabel(this);
    m_stockNote->setObjectName(QStringLiteral("stockWarningNote"));
    theme::setRole(m_stockNote, "warningText");
    m_stockNote->setWordWrap(true);
    // Left to itself a QLabel guesses whether text is markup; a "<b>" within the warning must show
    // as typed.
    m_stockNote->setTextFormat(Qt::PlainText);
    m_stockNote->setContentsMargins(16, 6, 16, 6);
    m_stockNote->hide();
    layout->addWidget(m_stockNote);
    m_stockWatch = new StockWarningWatch(this);
    connect(m_stockWatch, &StockWarningWatch::changed, m_stockNote, [this](const QString &text) {
        m_stockNote->setText(text);
        m_stockNote->setVisible(!text.isEmpty());
    });
    layout->addWidget(saveBar);
}

void DocumentEditorFrame::guardLines(std::function<bool()> unsaved)
{
    guardLeaving(this, std::move(unsaved));
}

// The tiles get a box of their own, apart from `addButton`, so that showLines() can empty it
// without taking the button away.
QFrame *DocumentEditorFrame::buildLinesCard(const QString &heading, QPushButton *addButton)
{
    QVBoxLayout *layout = nullptr;
    QFrame *card = ui::makeCard(heading, &layout, this);
    m_linesBox = new QWidget(card);
    m_linesLayout = new QVBoxLayout(m_linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(12);
    layout->addWidget(m_linesBox);
    layout->addWidget(addButton);
    return card;
}

// Makes the tiles anew each time, numbered from 0, so whatever a line must keep has to live
// outside its tile. A button inside a tile may trigger this, as clearLayout() puts off the
// deleting.
void DocumentEditorFrame::showLines(
    int count, const std::function<QWidget *(int)> &tile, const std::function<QWidget *()> &empty)
{
    if (!m_linesLayout)
        return;
    clearLayout(m_linesLayout);
    if (count == 0) {
        m_linesLayout->addWidget(empty());
        return;
    }
    for (int i = 0; i < count; ++i)
        m_linesLayout->addWidget(tile(i));
}

void DocumentEditorFrame::buildTotalsBlock(
    QWidget *card, QVBoxLayout *layout, const QString &notesCaption, const QString &grandLabel)
{
    m_calcBox = new QWidget(card);
    m_calcLayout = new QVBoxLayout(m_calcBox);
    m_calcLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calcBox);

    auto *grand = new QHBoxLayout;
    auto *grandName = new QLabel(grandLabel, card);
    theme::setRole(grandName, "sectionTitle");
    grand->addWidget(grandName, 1);
    m_grandTotal = new QLabel(card);
    m_grandTotal->setObjectName(QStringLiteral("grandTotalAmount"));
    theme::setRole(m_grandTotal, m_look.grandTotalRole);
    grand->addWidget(m_grandTotal);
    layout->addLayout(grand);

    if (notesCaption.isEmpty())
        return;
    m_notes = new QPlainTextEdit(card);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 16);
    layout->addWidget(ui::labeled(notesCaption, m_notes, card));
}

QPlainTextEdit *DocumentEditorFrame::buildNotesField(QWidget *parent, const QString &placeholder, int lines)
{
    m_notes = new QPlainTextEdit(parent);
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlaceholderText(placeholder);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * lines + 16);
    return m_notes;
}

// The sign shown comes from `reduces` alone: a discount held as 50 or as -50 reads as minus 50
// either way. One check covers m_grandTotal too, since buildTotalsBlock() makes both; the save
// bar's total is built separately and has its own.
void DocumentEditorFrame::showTotals(const QList<EditorTotalRow> &rows, Money grandTotal)
{
    if (!m_calcLayout)
        return;
    clearLayout(m_calcLayout);
    for (const EditorTotalRow &line : rows) {
        auto *row = new QWidget(m_calcBox);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->addWidget(ui::coloured(line.label, ui::kGrey, false, row), 1);
        auto *value
            = ui::coloured((line.reduces ? QStringLiteral("-") : QString()) + fmt::rupees2(line.amount.abs()),
                line.reduces ? m_look.reductionColour : ui::kDark, false, row);
        value->setObjectName(QStringLiteral("calc:") + line.label);
        layout->addWidget(value);
        m_calcLayout->addWidget(row);
    }
    m_grandTotal->setText(fmt::rupees2(grandTotal));
    if (m_bottomTotal)
        m_bottomTotal->setText(fmt::rupees2(grandTotal));
}

// The totals have stretch 1, so one button with a `buttonStretch` of 2 gets about two thirds of
// the width; with 0 the buttons keep their own size.
QWidget *DocumentEditorFrame::buildSaveBar(const QList<QPushButton *> &buttons, int buttonStretch)
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QString::fromLatin1(m_look.bottomBarRole));
    theme::setRole(bar, m_look.bottomBarRole);
    keepClearOfSnackBars(bar);
    auto *layout = new QHBoxLayout(bar);
    auto *totals = new QVBoxLayout;
    totals->addWidget(ui::coloured(QStringLiteral("Grand Total"), ui::kGrey, false, bar));
    m_bottomTotal = new QLabel(bar);
    m_bottomTotal->setObjectName(QStringLiteral("bottomGrandTotal"));
    theme::setRole(m_bottomTotal, "sectionTitle");
    totals->addWidget(m_bottomTotal);
    layout->addLayout(totals, 1);
    for (QPushButton *button : buttons)
        layout->addWidget(button, buttonStretch);
    return bar;
}

QCoro::Task<std::optional<QDateTime>> DocumentEditorFrame::pickBillDate(
    QDate current, std::optional<QDate> last)
{
    Navigator *nav = Navigator::current();
    if (!nav)
        co_return std::nullopt;
    QPointer<DocumentEditorFrame> self(this);
    DateBounds bounds = documentDateBounds(QDate::currentDate());
    if (last)
        bounds.last = *last;
    auto *dialog = new DatePickerDialog(current, bounds);
    // Shared with the slot, so the day outlasts the dialog and can be read after the wait.
    // Cancelling leaves it an invalid date, which gives none.
    auto chosen = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, chosen] { *chosen = dialog->selectedDate(); });
    co_await nav->showDialog(dialog);
    if (!self || !chosen->isValid())
        co_return std::nullopt;
    co_return QDateTime(*chosen, QTime(0, 0)); // a picked day is at midnight
}

QCoro::Task<QString> DocumentEditorFrame::stockWarning()
{
    co_return QString();
}

void DocumentEditorFrame::recheckStock()
{
    if (m_stockWatch)
        m_stockWatch->recheck(stockWarning());
}

// Loads must be announced before the last pending one ends. After expectLoads(2) and
// expectOneMoreLoad() the third call sends loaded(); a call too many goes below zero and sends
// nothing.
void DocumentEditorFrame::markLoadDone()
{
    if (--m_pendingLoads == 0)
        Q_EMIT loaded();
}

QCoro::Task<void> DocumentEditorFrame::whenLoaded()
{
    // Once the count is down, loaded() has already gone out, and waiting for it here might never
    // end.
    if (m_pendingLoads <= 0)
        co_return;
    co_await qCoro(this, &DocumentEditorFrame::loaded);
}

} // namespace sorvik::documents
