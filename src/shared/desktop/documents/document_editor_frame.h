#pragma once

#include "core/documents/document_totals.h"
#include "core/money.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace sorvik::documents {

class StockWarningWatch;

// How one kind's editor looks: the theme roles of its parts (each also the
// part's object name) and the colour of what the totals take off.
struct DocumentEditorLook
{
    const char *contentRole; // the scrolled cards
    const char *bottomBarRole; // the save bar
    const char *grandTotalRole; // the totals card's grand total
    QColor reductionColour;
};

// One line of the totals card; its amount label is named "calc:<label>".
struct EditorTotalRow
{
    QString label;
    Money amount;
    bool reduces = false; // shown as "-₹…" in the look's reduction colour
};

// What every bill's totals card lists: the subtotal, the item-level and the
// bill's tax when there is any, and the discount under the kind's name.
QList<EditorTotalRow> editorTotalRows(
    const DocumentTotals &totals, Decimal billTaxPercent, const QString &discountLabel);

// The frame of a document editor: the title bar with ← (which asks before
// unsaved lines are dropped), the scrolled cards, the lines card, the totals
// block, the save bar and the opening loads. A kind's editor builds its own
// cards (the party picker, the line tiles, its inputs) into it.
class DocumentEditorFrame : public QWidget
{
    Q_OBJECT
public:
    // Resolves once the opening loads have answered (tests, and the benchmark).
    QCoro::Task<void> whenLoaded();
    bool loadsPending() const { return m_pendingLoads > 0; }

Q_SIGNALS:
    void loaded();

protected:
    DocumentEditorFrame(const DocumentEditorLook &look, QWidget *parent);

    // The kit's editor header; `action` (if any) sits at its right,
    // `caption` (if any) under the title.
    QWidget *buildBar(const QString &title, QWidget *action = nullptr, const QString &caption = QString());
    void buildDenied(QWidget *bar, const QString &reason);
    void buildBody(QWidget *bar, const QList<QWidget *> &cards, QWidget *saveBar);
    // Leaving asks while `unsaved` holds (see document_editor_lines.h).
    void guardLines(std::function<bool()> unsaved);

    // A card holding the line tiles above `addButton`.
    QFrame *buildLinesCard(const QString &heading, QPushButton *addButton);
    // Shows `count` tiles, or `empty()` when there are none.
    void showLines(
        int count, const std::function<QWidget *(int)> &tile, const std::function<QWidget *()> &empty);
    // The parent for line tiles and the empty view.
    QWidget *linesBox() const { return m_linesBox; }

    // The calculation rows, the grand total (under `grandLabel`) and, with a
    // caption, the notes field, added to a totals card.
    void buildTotalsBlock(QWidget *card, QVBoxLayout *layout, const QString &notesCaption,
        const QString &grandLabel = QStringLiteral("Grand Total"));
    // The notes field on its own: `lines` lines high, `placeholder` inside.
    QPlainTextEdit *buildNotesField(QWidget *parent, const QString &placeholder, int lines);
    void showTotals(const QList<EditorTotalRow> &rows, Money grandTotal);

    // The save bar: "Grand Total" and its amount, then `buttons`.
    QWidget *buildSaveBar(const QList<QPushButton *> &buttons, int buttonStretch);

    // The date picker over the window; the chosen day at midnight, or none.
    // Without `last` it offers the documents' span.
    QCoro::Task<std::optional<QDateTime>> pickBillDate(
        QDate current, std::optional<QDate> last = std::nullopt);

    // The opening loads: `count` of them, each reporting markLoadDone().
    void expectLoads(int count) { m_pendingLoads = count; }
    void expectOneMoreLoad() { ++m_pendingLoads; }
    void markLoadDone();

    QPlainTextEdit *notesField() const { return m_notes; }

    // What the document as it stands would take below zero, with the
    // figures, read as its save reads them; "" when nothing. None here: a
    // kind whose document may take stock below zero answers it.
    virtual QCoro::Task<QString> stockWarning();
    // The lines changed: reads stockWarning() again; its answer shows above
    // the save bar (the stock warning note) until the next change, so the
    // figure is there before the save.
    void recheckStock();

private:
    DocumentEditorLook m_look;
    int m_pendingLoads = 0;
    QWidget *m_linesBox = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QWidget *m_calcBox = nullptr;
    QVBoxLayout *m_calcLayout = nullptr;
    QLabel *m_grandTotal = nullptr;
    QLabel *m_bottomTotal = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_stockNote = nullptr;
    StockWarningWatch *m_stockWatch = nullptr;
};

} // namespace sorvik::documents
