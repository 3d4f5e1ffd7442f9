#pragma once

#include "core/documents/document_save.h"
#include "core/documents/document_totals.h"
#include "core/money.h"
#include "core/number_reader.h"
#include "core/records/item.h"
#include "shared/desktop/documents/document_editor_frame.h"
#include "shared/desktop/documents/document_editor_lines.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sorvik::documents {

// What one kind of return note's editor is: its texts, look, rights and
// figures. The editor of a kind adds its draft, reads, sheets and save.
struct ReturnNoteEditorKind
{
    DocumentEditorLook look;
    QString screenName; // the screen's object name
    const char *screenRole = nullptr; // the theme's role for the screen, if it has one
    QString newTitle;
    QString editTitle;
    QString caption; // under the title
    QString banner; // what the note does
    const char *bannerRole = nullptr;

    QString permissionArea; // the staff rights it asks ("sales", "purchases")
    std::function<QString(bool editing)> deniedReason;

    QString partyHint; // the party drop-down's hint
    QString partyBoxName; // its object name
    QString addButtonName; // "Add Item"'s object name
    QString totalLabel; // the note's grand total
    QColor accent; // its buttons and progress rings
    QColor printColour; // the bottom "SAVE & PRINT" button
    QList<Decimal> billRates; // the "Global GST" choices besides "None"
    std::optional<QDate> lastPickableDay; // none: the documents' span
};

// One line as the editor shows it.
struct ReturnLineView
{
    QString name;
    QString details;
    Money total;
};

// "Batch: B1 · Qty: 2.0 · ₹50.00 · GST: 5.0%": a return line's details.
QString returnLineDetails(const QString &batchNo, Decimal quantity, Decimal price, Decimal gstRate);

// The editor of a return note (a credit or a debit note): the banner, the
// number and date, the party drop-down, the line tiles with "Add Item", the
// discount, bill GST and totals while there are lines, the notes, and the
// save actions twice (title bar and save bar) under one busy state. The
// kind's editor keeps the draft and answers the hooks below.
class ReturnNoteEditorFrame : public DocumentEditorFrame
{
    Q_OBJECT
public:
    bool busy() const { return m_busy; }
    bool accessDenied() const { return m_denied; }

protected:
    ReturnNoteEditorFrame(const ReturnNoteEditorKind &kind, bool editing, QWidget *parent);

    // Builds the editor, or the refusal when the staff member may not;
    // false when refused.
    bool build();

    // What the kind's editor answers.
    virtual int lineCount() const = 0;
    virtual ReturnLineView lineView(int index) const = 0;
    virtual DocumentTotals currentTotals() const = 0;
    virtual Decimal billRate() const = 0;
    virtual void fieldsChanged() = 0; // the typed fields changed: read them
    virtual void partyChosen(int index) = 0; // -1: none
    virtual void dateChosen(const QDateTime &day) = 0;
    virtual void addRequested() = 0;
    virtual void editRequested(int index) = 0;
    virtual void removeRequested(int index) = 0;
    virtual void saveRequested(bool andPrint) = 0;

    // The note's save as every kind runs it: the kind's check stops it with
    // a warning; then, busy, its stock warning, the save, the success text,
    // the printed copy when asked, and the editor closes with true. A
    // failure shows "Error: " and the message and leaves the editor as it was.
    QCoro::Task<void> runSave(bool andPrint);

    // What the kind's save answers.
    virtual std::optional<QString> saveProblem() = 0; // reads the typed fields where it needs to
    virtual QCoro::Task<SavedDocument> storeNote() = 0; // throws on failure
    virtual void noteStored(const SavedDocument &) { } // the number stored may have moved on
    virtual QString savedMessage() const = 0;
    virtual QCoro::Task<void> printStored(SavedDocument saved) = 0;

    // What the frame shows.
    void showLinesAndTotals();
    void showDate(const QDate &day);
    void showParties(const QStringList &names, int chosen);
    // After a stored note was read: its number, figures and notes.
    void showStored(const QString &number, Money discount, Decimal billPercent, const QString &notes);
    void showNumber(const QString &number);
    void setBusy(bool busy);
    void lockNumber(bool locked);

    // The typed fields.
    QString typedNumber() const;
    MoneyReading typedDiscount() const;
    Decimal chosenBillRate() const;
    QString typedNotes() const;

    DocumentEditorLines &lineWork() { return m_lineWork; }

    // The catalogue the kind's "Add Item" sheet opens with. Its read is one
    // of the opening's loads; the sheet reads it again for its next opening,
    // after expectOneMoreLoad(). No company (empty): nothing to read.
    const QList<records::Item> &catalogue() const { return m_catalogue; }
    QCoro::Task<void> readCatalogue(QString companyId);

private:
    QCoro::Task<void> chooseDate();
    QWidget *buildBarActions(const QString &saveText);
    QWidget *buildHeaderCard();
    QWidget *buildTotalsCard();
    QWidget *makeLineTile(int index);

    ReturnNoteEditorKind m_kind;
    bool m_editing = false;
    bool m_denied = false;
    bool m_busy = false;
    DocumentEditorLines m_lineWork;
    QDate m_shownDay;
    QList<records::Item> m_catalogue;

    QLineEdit *m_number = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_partyBox = nullptr;
    QWidget *m_totalsCard = nullptr;
    QLineEdit *m_discount = nullptr;
    QComboBox *m_billRate = nullptr;
    QList<QWidget *> m_saveControls;
    QList<QWidget *> m_busyControls;
};

} // namespace sorvik::documents
