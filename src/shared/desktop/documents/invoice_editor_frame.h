#pragma once

#include "core/documents/document_numbers.h"
#include "core/documents/document_totals.h"
#include "core/money.h"
#include "core/number_reader.h"
#include "core/records/item.h"
#include "core/session.h"
#include "shared/desktop/documents/document_editor_frame.h"
#include "shared/desktop/documents/document_editor_lines.h"

#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QJsonObject>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace sorvik::documents {

// The figures every bill editor holds while it is open; a kind's editor
// state adds its party and lines.
struct InvoiceEditorState
{
    QDateTime billDate = QDateTime::currentDateTime();
    // The catalogue the kind's line sheet offers.
    QList<records::Item> items;
    Money discount;
    QString discountProblem; // the reader's message for a discount that is no amount
    Decimal billTaxPercent;
    bool discountOn = true; // as the kind's settings say
    bool billTaxOn = true;
    bool busy = false;
    // The number the field took from a proposal, if any.
    std::optional<ProposedNumber> proposedNumber;
};

// How a bill-level input shows: under `caption`; while its setting is off,
// hidden (no `offCaption`) or disabled under `offCaption`.
struct InvoiceInputTexts
{
    QString caption;
    QString offCaption;
};

// What one kind of bill editor is: its texts, look, rights and figures.
struct InvoiceEditorKind
{
    DocumentEditorLook look;
    QString screenName; // the screen's object name
    QString permissionArea; // the staff rights it asks ("sales", "purchases")
    QString newTitle;
    QString editTitle;
    QString deniedEditTitle; // the refusal's title when editing

    QString partyHeading;
    QString numberName; // the number field's object name
    QString numberCaption;
    QString dateCaption;
    QIcon dateIcon; // after the date, if any

    QString linesHeading;
    QString addText;
    QString addName;
    const char *addRole = nullptr;
    QString emptyHint; // under "No items yet"

    // The line tiles.
    const char *tileRole = nullptr; // also its object name
    QString tileNameLabel; // the name label's object name
    bool elideLineName = false;
    QColor quantityColour;
    QString editName; // the tile's ✎ button's object name
    QString removeName;
    QIcon removeIcon; // none: "✕"

    QList<Decimal> billRates; // the bill tax choices besides "None"
    InvoiceInputTexts billTaxTexts;
    InvoiceInputTexts discountTexts;
    const char *inputCaptionRole = nullptr;
    NumberField discountReading;
    QString discountRow; // the totals card's discount row
    QString notesCaption;

    QString saveText;
    const char *saveRole = nullptr;
    QString printText; // none: no print button
    const char *printRole = nullptr;
    int buttonStretch = 0;

    QString loadFailureLog; // logged before the reason a stored bill failed to load
    QString loadFailureShown; // shown before it
    bool numberTakenShownPlain = false; // "number taken" shown without "Error: "
};

// A part of the line under a tile's name, in its colour.
struct InvoiceLineMark
{
    QString text;
    QColor colour;
};

// One line as the editor shows it.
struct InvoiceLineView
{
    QString name;
    QList<InvoiceLineMark> marks; // the batch and expiry, or the SKU and size
    QString mrp;
    QString unitPrice;
    Decimal gstRate;
    Decimal quantity; // paid
    Decimal freeQuantity;
    Money total;
};

// The editor of a bill (a sales invoice or a purchase bill): the party card
// with the number and date, the line tiles with the add button, the bill tax,
// discount, totals and notes, the save bar under one busy state, the opening
// loads, the stored bill's load and the save's course. The kind's editor
// keeps the party, the lines and the draft, and answers the hooks below.
class InvoiceEditorFrame : public DocumentEditorFrame
{
    Q_OBJECT
public:
    bool accessDenied() const { return m_denied; }

protected:
    InvoiceEditorFrame(const InvoiceEditorKind &kind, bool stored, QWidget *parent);

    // Builds the editor over `state`, or the refusal when the staff member
    // may not; false when refused.
    bool build(InvoiceEditorState &state);

    // What the kind's editor answers.
    virtual QWidget *buildPartyPicker(QWidget *card) = 0;
    virtual QLineEdit *partyField() const = 0;
    virtual std::optional<QString> chosenPartyName() const = 0;
    virtual QWidget *barAction() { return nullptr; }
    virtual QWidget *emptyLinesIcon(QWidget *) { return nullptr; }
    virtual int lineCount() const = 0;
    virtual InvoiceLineView lineView(int index) const = 0;
    virtual DocumentTotals currentTotals() const = 0;
    virtual QCoro::Task<void> readStored() = 0; // reads the stored bill and shows it
    virtual void addRequested() = 0;
    virtual void editRequested(int index) = 0;
    virtual void removeRequested(int index) = 0;
    virtual void saveRequested(bool andPrint) = 0;

    // The opening loads, each on its own, finishing in any order; the
    // picker's catalogue is read after them.
    void startLoads(const QList<std::function<QCoro::Task<void>()>> &loads);
    QCoro::Task<void> prefetchItems();
    // Reads the stored bill (readStored) while busy; a failure is shown.
    QCoro::Task<void> loadStored();
    // After a stored bill was read: its figures.
    void showStoredFigures(const QString &number, const QDateTime &billDate, Money discount,
        Decimal billTaxPercent, const QString &notes);

    // The lines changed: they are work to keep, and shown anew.
    void linesEdited();
    template <typename Line> void appendTo(QList<Line> &lines, const Line &line);
    template <typename Line> void replaceIn(QList<Line> &lines, int index, const Line &line);
    template <typename Line> void removeFrom(QList<Line> &lines, int index);

    void refreshLines();
    void refreshTotals();
    void setBusy(bool busy);
    QLineEdit *numberField() const { return m_number; }
    QLineEdit *discountInput() const { return m_discount; }

    // The sheet `makeSheet` builds for a new line over the catalogue as it
    // is now; the catalogue is read anew for the next opening.
    QCoro::Task<void> openAddSheet(std::function<QWidget *(const QList<records::Item> &)> makeSheet);
    // The sheet `makeSheet` builds for line `index`.
    QCoro::Task<void> openEditSheet(int index, std::function<QWidget *()> makeSheet);
    // A kind's line sheet: what it sends on `ready` goes to `take`, and it
    // closes when it asks to.
    template <typename Sheet, typename Signal, typename Take>
    Sheet *lineSheet(Sheet *sheet, Signal ready, Take take);

    // The figures every kind's draft takes from the editor.
    template <typename Draft> void fillDraft(Draft &draft) const;

    // One save of `draft` through `Saver`: checks it, warns of short stock,
    // stores it and says so. The outcome, the editor still busy; none when
    // refused, failed (said) or closed meanwhile.
    template <typename Saver, typename Draft>
    auto saveThrough(Draft draft)
        -> QCoro::Task<std::optional<typename decltype(Saver::save(Session(), draft))::value_type>>;
    // After a save: no longer busy, and back with true.
    void finishSave();

private:
    QWidget *buildPartyCard();
    QWidget *buildItemsCard();
    QWidget *buildTotalsCard();
    QWidget *buildBottomBar();
    QWidget *inputBox(QWidget *field, QLabel **caption);
    QWidget *makeLineTile(int index);
    QWidget *makeEmptyLines();
    void refreshDate();
    QCoro::Task<void> selectDate();
    static void closeSheet(QWidget *sheet);
    static std::optional<QString> currentCompany();
    static Session currentSession();
    QString typedNotes() const;

    bool refuse(const std::optional<QString> &problem);
    std::optional<QString> signedInUser() const;
    QCoro::Task<bool> warnBeforeSave(QCoro::Task<QString> reading);
    QString saveFailure(const std::exception &e) const;
    // Shows how a save ended; true when it stored and the editor is still shown.
    static bool saidOutcome(const QPointer<InvoiceEditorFrame> &self, bool stored, const QString &text);

    InvoiceEditorKind m_kind;
    bool m_stored = false;
    bool m_denied = false;
    InvoiceEditorState *m_state = nullptr;
    DocumentEditorLines m_lineWork;
    bool m_itemsRead = false; // the picker's catalogue has arrived once

    QLineEdit *m_number = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_billTax = nullptr;
    QWidget *m_billTaxBox = nullptr;
    QLabel *m_billTaxCaption = nullptr;
    QLineEdit *m_discount = nullptr;
    QWidget *m_discountBox = nullptr;
    QLabel *m_discountCaption = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_savePrint = nullptr;
};

template <typename Line> void InvoiceEditorFrame::appendTo(QList<Line> &lines, const Line &line)
{
    lines.append(line);
    linesEdited();
}

template <typename Line> void InvoiceEditorFrame::replaceIn(QList<Line> &lines, int index, const Line &line)
{
    if (index < 0 || index >= lines.size())
        return;
    lines[index] = line;
    linesEdited();
}

template <typename Line> void InvoiceEditorFrame::removeFrom(QList<Line> &lines, int index)
{
    if (index < 0 || index >= lines.size())
        return;
    lines.removeAt(index);
    linesEdited();
}

template <typename Sheet, typename Signal, typename Take>
Sheet *InvoiceEditorFrame::lineSheet(Sheet *sheet, Signal ready, Take take)
{
    connect(sheet, ready, this, take);
    connect(sheet, &Sheet::closeRequested, sheet, [sheet] { closeSheet(sheet); });
    return sheet;
}

template <typename Draft> void InvoiceEditorFrame::fillDraft(Draft &draft) const
{
    draft.companyId = currentCompany();
    draft.billNumber = m_number ? m_number->text() : QString();
    draft.proposedNumber = m_state->proposedNumber;
    draft.billDate = m_state->billDate;
    draft.discount = m_state->discount;
    draft.billTaxPercent = m_state->billTaxPercent;
    draft.notes = typedNotes();
}

template <typename Saver, typename Draft>
auto InvoiceEditorFrame::saveThrough(Draft draft)
    -> QCoro::Task<std::optional<typename decltype(Saver::save(Session(), draft))::value_type>>
{
    using Outcome = typename decltype(Saver::save(Session(), draft))::value_type;
    if (m_state->busy || refuse(Saver::validate(draft)))
        co_return std::nullopt;
    draft.userId = signedInUser();

    QPointer<InvoiceEditorFrame> self(this);
    setBusy(true);
    auto warning = Saver::stockWarning(draft);
    const bool shown = co_await warnBeforeSave(std::move(warning));
    if (!shown)
        co_return std::nullopt;
    std::optional<Outcome> outcome;
    QString failure;
    try {
        outcome = co_await Saver::save(currentSession(), draft);
    } catch (const std::exception &e) {
        failure = saveFailure(e); // any failure, not only the backend's
    }
    if (!saidOutcome(self, outcome.has_value(), outcome ? outcome->message : failure))
        co_return std::nullopt;
    co_return outcome;
}

} // namespace sorvik::documents
