#pragma once

#include "backend/query.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/party_columns.h"
#include "core/documents/document_kind.h"
#include "core/records/record_fields.h"
#include "shared/pdf/pdf_requests.h"

// The printed credit or debit note: one layout, the kind's texts. The
// editor's copy shows each line's rate and the figures as computed; the
// stored copy prints what is stored.
namespace sorvik::pdf {

struct NotePdfKind
{
    const documents::DocumentKind &(*kind)();
    QString title; // "CREDIT NOTE": the heading, and before the number
    QString partyFallback; // printed when the party has no name
    QString priceHeader; // the unit price column's heading
};

struct NotePdfLine
{
    QString itemName;
    QString batchNo;
    Decimal quantity;
    Decimal unitPrice;
    Decimal gstRate; // percent
    Money total;
};

struct NotePdfFigures
{
    QString partyName;
    QString partyId;
    QString number;
    QString dateText; // "07/03/2025"
    QList<NotePdfLine> lines;
    Money subtotal;
    Money discount;
    Money tax;
    Money total;
};

InvoicePdfRequest editedNotePdf(const NotePdfKind &kind, const NotePdfFigures &note);
InvoicePdfRequest storedNotePdf(const NotePdfKind &kind, const NotePdfFigures &note);

// "2025-03-07T..." -> "07/03/2025"; a date part that is not three pieces stays as it is.
QString noteDateText(const QJsonValue &returnDate);

// The editor's note; each kind's draft and lines keep these names but for
// the unit price.
template <class Draft, class Line>
NotePdfFigures editedNoteFigures(
    const Draft &draft, Decimal Line::*unitPrice, QString partyName, QString partyId)
{
    const documents::DocumentTotals totals = draft.totals();
    NotePdfFigures note { std::move(partyName), std::move(partyId), draft.returnNumber.trimmed(),
        draft.returnDate.date().toString(QStringLiteral("dd/MM/yyyy")), {}, totals.subtotal, totals.discount,
        totals.totalCalculatedTax, totals.grandTotal };
    for (const Line &line : draft.lines) {
        note.lines.append(NotePdfLine {
            line.itemName, line.batchNo, line.quantity, line.*unitPrice, line.gstRate, line.totalPrice });
    }
    return note;
}

// The stored note from its header row (with parties(party_name)) and its
// lines (documents::fetchReturnedLines). Throws RecordValueError when a stored figure is no
// usable number.
template <class Note, class Line>
NotePdfFigures storedNoteFigures(
    const backend::Record &noteRow, const backend::Records &lineRows, Decimal Line::*unitPrice)
{
    const Note stored = Note::fromRecord(noteRow);
    NotePdfFigures note { records::embeddedText(noteRow, backend::columns::Parties::table,
                              backend::columns::Parties::partyName),
        stored.partyId.value_or(QString()), stored.returnNumber, noteDateText(QJsonValue(stored.returnDate)),
        {}, stored.subTotal.value_or(stored.totalAmount), stored.discountAmount, stored.taxAmount,
        stored.totalAmount };
    for (const backend::Record &row : lineRows) {
        const Line line = Line::fromRecord(row);
        note.lines.append(NotePdfLine {
            records::embeddedText(row, backend::columns::Items::table, backend::columns::Items::name),
            records::embeddedText(row, backend::columns::Batches::table, backend::columns::Batches::batchNo),
            line.quantity, line.*unitPrice, line.taxRate, line.totalAmount.value_or(Money()) });
    }
    return note;
}

} // namespace sorvik::pdf
