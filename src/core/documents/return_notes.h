#pragma once

#include "backend/query.h"
#include "backend/schema/item_columns.h"
#include "core/documents/document_kind.h"
#include "core/documents/document_totals.h"
#include "core/records/record_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// What credit and debit notes share between their editors and the stored
// rows: the lines they return (item, batch, units, a unit price each kind
// names its own way, rate and total) and their figures. A kind's line type
// keeps the names itemId, itemName, batchId, batchNo, quantity, gstRate and
// totalPrice.
namespace sorvik::documents {

// A returned line as the editor makes it: "-" for no batch number, the
// total from quantity and price.
template <class Line>
Line returnedLine(Decimal Line::*unitPrice, QString itemId, QString itemName, std::optional<QString> batchId,
    QString batchNo, Decimal quantity, Decimal price, Decimal gstRate)
{
    Line line;
    line.itemId = std::move(itemId);
    line.itemName = std::move(itemName);
    line.batchId = std::move(batchId);
    line.batchNo = batchNo.isEmpty() ? QStringLiteral("-") : std::move(batchNo);
    line.quantity = quantity;
    line.*unitPrice = price;
    line.gstRate = gstRate;
    line.totalPrice = lineTotal(quantity, price);
    return line;
}

// The discount lowers every line's tax in proportion; rounded as invoices are.
template <class Line>
DocumentTotals returnedTotals(const QList<Line> &lines, Money discount, Decimal billGstPercent)
{
    QList<TaxedAmount> amounts;
    amounts.reserve(lines.size());
    for (const Line &line : lines)
        amounts.append(TaxedAmount { line.totalPrice, line.gstRate });
    return computeDocumentTotals(amounts, discount, billGstPercent);
}

// What stops any return note's save first, in this order: no lines, no
// party (`missingParty`), a typed figure the number reader refused.
template <class Draft, class Party>
std::optional<QString> returnNoteProblem(
    const Draft &draft, const std::optional<Party> &party, const QString &missingParty)
{
    if (draft.lines.isEmpty())
        return QStringLiteral("Add at least one item");
    if (!party || party->id.isEmpty())
        return missingParty;
    if (!draft.inputProblem.isEmpty())
        return draft.inputProblem;
    return std::nullopt;
}

// The stored note with parties(id, party_name). Throws BackendError.
QCoro::Task<backend::Record> fetchReturnNote(const DocumentKind &kind, QString noteId);

// The stored note's figures into the editor's draft, which names them
// returnNumber, returnDate, discount, billGstPercent and notes.
template <class Draft, class Note> void takeStoredNote(Draft &draft, const Note &note)
{
    draft.returnNumber = note.returnNumber;
    const QDateTime date = QDateTime::fromString(note.returnDate, Qt::ISODateWithMs);
    draft.returnDate = date.isValid() ? date.toLocalTime() : QDateTime::currentDateTime();
    draft.discount = note.discountAmount;
    draft.billGstPercent = note.taxPercentage;
    draft.notes = note.notes;
}

// The stored note's lines with items(name) and batches(batch_no), as the
// kind stores them. Throws BackendError.
QCoro::Task<backend::Records> fetchReturnedLines(const DocumentKind &kind, QString noteId);

// A stored note as its editor opens it: the note with parties(id,
// party_name) and its lines as fetchReturnedLines() reads them.
struct StoredReturnRows
{
    backend::Record note;
    backend::Records lines;
};
// `kind` outlives the read (the kinds are static). Throws BackendError.
QCoro::Task<StoredReturnRows> fetchStoredReturn(const DocumentKind &kind, QString noteId);

// The editor's lines from fetchReturnedLines(): "-" for a name or batch
// number gone, an empty batch id as none, a stored total kept as it is.
// Throws RecordValueError when a stored figure is no usable number.
template <class Line, class Stored>
QList<Line> storedReturnedLines(
    const backend::Records &rows, Decimal Line::*unitPrice, Decimal Stored::*storedPrice)
{
    QList<Line> lines;
    for (const backend::Record &row : rows) {
        const Stored stored = Stored::fromRecord(row);
        Line line;
        line.itemId = stored.itemId.value_or(QString());
        line.itemName
            = records::embeddedText(row, backend::columns::Items::table, backend::columns::Items::name);
        if (line.itemName.isEmpty())
            line.itemName = QStringLiteral("-");
        if (stored.batchId && !stored.batchId->isEmpty())
            line.batchId = stored.batchId;
        line.batchNo = records::embeddedText(
            row, backend::columns::Batches::table, backend::columns::Batches::batchNo);
        if (line.batchNo.isEmpty())
            line.batchNo = QStringLiteral("-");
        line.quantity = stored.quantity;
        line.*unitPrice = stored.*storedPrice;
        line.gstRate = stored.taxRate;
        line.totalPrice = stored.totalAmount.value_or(lineTotal(stored.quantity, stored.*storedPrice));
        lines.append(line);
    }
    return lines;
}

} // namespace sorvik::documents
