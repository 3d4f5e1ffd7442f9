/*
 * Turns the figures of a note into a print request of the kind invoices use. A common step fills
 * party, totals and title, then the edited and the stored variant each add their own columns. Rows
 * and headers are built separately, so within a variant their number and order must be kept in
 * step.
 */
#include "shared/pdf/note_pdf.h"

namespace sorvik::pdf {

namespace {

// Only an empty text is replaced; one made of spaces is printed as it is.
QString noteTextOr(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

// What both copies print alike; the rows and headers are each copy's own.
InvoicePdfRequest noteRequest(const NotePdfKind &kind, const NotePdfFigures &note)
{
    InvoicePdfRequest request;
    request.partyName = noteTextOr(note.partyName, kind.partyFallback);
    request.totalDue = note.total;
    request.dateText = note.dateText;
    request.partyId = note.partyId;
    request.subtotal = note.subtotal;
    // Title "CREDIT NOTE" and number "12" give "CREDIT NOTE #12".
    request.titleText = kind.title + QStringLiteral(" #") + note.number;
    request.discount = note.discount;
    request.tax = note.tax;
    request.documentTitleOverride = kind.title;
    return request;
}

} // namespace

InvoicePdfRequest editedNotePdf(const NotePdfKind &kind, const NotePdfFigures &note)
{
    InvoicePdfRequest request = noteRequest(kind, note);
    const QString dash = QStringLiteral("-");
    for (const NotePdfLine &line : note.lines) {
        // Six cells, in the order of the six headers set after the loop; a column added here needs
        // its heading there.
        request.rows.append({ noteTextOr(line.itemName, dash), noteTextOr(line.batchNo, dash),
            PdfCell::quantity(line.quantity), PdfCell::rupees(line.unitPrice),
            PdfCell::percent(line.gstRate, 1), PdfCell::rupees(line.total) });
    }
    request.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        kind.priceHeader, QStringLiteral("Tax %"), QStringLiteral("Total") };
    // Only the editor's copy sets the amount to pay; the stored copy leaves the field at its
    // default.
    request.amountToPay = documents::paymentQrAmount(kind.kind(), note.total);
    return request;
}

InvoicePdfRequest storedNotePdf(const NotePdfKind &kind, const NotePdfFigures &note)
{
    InvoicePdfRequest request = noteRequest(kind, note);
    const QString dash = QStringLiteral("-");
    for (const NotePdfLine &line : note.lines) {
        // Five cells: the stored copy has no tax column, and its quantity goes through the plain
        // number format.
        request.rows.append({ noteTextOr(line.itemName, dash), noteTextOr(line.batchNo, dash),
            PdfCell::number(line.quantity), PdfCell::rupees(line.unitPrice), PdfCell::rupees(line.total) });
    }
    request.headers = { QStringLiteral("Item"), QStringLiteral("Batch"), QStringLiteral("Qty"),
        kind.priceHeader, QStringLiteral("Total") };
    return request;
}

QString noteDateText(const QJsonValue &returnDate)
{
    const QString day = records::datePart(returnDate);
    const QStringList pieces = day.split(QLatin1Char('-'));
    // An empty day splits into a single piece, so it comes back empty and not as bare slashes.
    if (pieces.size() != 3)
        return day;
    return pieces[2] + QLatin1Char('/') + pieces[1] + QLatin1Char('/') + pieces[0];
}

} // namespace sorvik::pdf
