/*
 * Converts an invoice line to editable texts and back. lineEditFieldsFrom fills the fields,
 * lineEditProblem says whether they can be read, and applyLineEdit builds the changed line. The
 * check belongs before applying, because applying skips unreadable figures without reporting them.
 */
#include "features/sales/invoice/line_edit_logic.h"

#include "core/documents/document_number_fields.h"
#include "core/documents/document_totals.h"
#include "core/documents/line_checks.h"
#include "core/number_format.h"

namespace sorvik::sales {

std::optional<QDateTime> parseIsoDateTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Text ending in Z or an offset keeps that zone, while text without one is read as local time;
    // applyLineEdit later writes the two differently.
    QDateTime parsed = QDateTime::fromString(text->trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

LineEditFields lineEditFieldsFrom(const SaleItemRow &line)
{
    LineEditFields f;
    f.batchNo = line.batchNo.value_or(QString());
    f.mrp = fmt::plainDecimal(line.mrp);
    f.typed.paid = fmt::plainDecimal(line.quantity);
    f.typed.free = fmt::plainDecimal(line.freeQuantity);
    f.typed.price = fmt::plainDecimal(line.salePrice);
    f.typed.hsn = line.hsn;
    f.typed.gstRate = line.gstRate;
    f.expiry = parseIsoDateTime(line.expiryDate);
    return f;
}

SaleItemRow applyLineEdit(const SaleItemRow &line, const LineEditFields &f)
{
    // Starting from a copy keeps what the editor does not offer, such as the item and batch ids.
    SaleItemRow edited = line;
    edited.batchNo = f.batchNo.trimmed();
    if (const NumberReading mrp = readNumber(f.mrp, documents::mrpField()); mrp.ok())
        edited.mrp = *mrp.value;
    const documents::LineFiguresReading typed
        = documents::readInvoiceLine(f.typed.paid, f.typed.free, f.typed.price);
    // Quantity, free quantity and price are replaced together or not at all, so a line does not
    // mix old and new figures.
    if (typed.figures) {
        edited.quantity = typed.figures->paid;
        edited.freeQuantity = typed.figures->free;
        edited.salePrice = typed.figures->price;
    }
    edited.hsn = f.typed.hsn.trimmed();
    edited.gstRate = f.typed.gstRate;
    if (!f.expiry) {
        edited.expiryDate.reset();
    } else if (f.expiry->timeSpec() == Qt::UTC || f.expiry->timeSpec() == Qt::OffsetFromUTC) {
        edited.expiryDate = f.expiry->toString(Qt::ISODateWithMs); // keeps its zone
    } else {
        edited.expiryDate = fmt::localIsoMs(*f.expiry);
    }
    // Uses the figures now on the line, so the total also fits when the typed ones were refused.
    edited.totalPrice = documents::lineTotal(edited.quantity, edited.salePrice);
    return edited;
}

// Uses the same readers as applyLineEdit, so fields that pass here are taken in full there. The
// MRP is checked first and its message wins.
std::optional<QString> lineEditProblem(const LineEditFields &f)
{
    if (const NumberReading mrp = readNumber(f.mrp, documents::mrpField()); !mrp.ok())
        return mrp.error;
    const documents::LineFiguresReading typed
        = documents::readInvoiceLine(f.typed.paid, f.typed.free, f.typed.price);
    if (!typed.figures)
        return typed.problem;
    return std::nullopt;
}

QString expiryFieldText(const std::optional<QDateTime> &expiry)
{
    if (!expiry)
        return QStringLiteral("None");
    const QDate d = expiry->date();
    // Adding 100 before the second remainder keeps the result within 0 to 99 even for a negative
    // year: 2027 gives 27, and -1 gives 99. March 2027 then reads "03/27".
    const int yy = ((d.year() % 100) + 100) % 100;
    return QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(yy, 2, 10, QLatin1Char('0'));
}

} // namespace sorvik::sales
