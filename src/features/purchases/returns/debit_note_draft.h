#pragma once

#include "core/documents/document_numbers.h"
#include "core/documents/document_totals.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A debit note as the editor holds it, and the sums it is saved with.
namespace sorvik::purchases {

struct DebitNoteLine
{
    QString itemId;
    QString itemName;
    std::optional<QString> batchId; // none when the item had no batch in stock
    QString batchNo = QStringLiteral("-");
    Decimal quantity = Decimal::fromUnits(Decimal::kScale); // one unit
    Decimal purchasePrice;
    Decimal gstRate; // percent
    Money totalPrice; // lineTotal(quantity, price); a loaded line keeps its stored total

    static DebitNoteLine make(QString itemId, QString itemName, std::optional<QString> batchId,
        QString batchNo, Decimal quantity, Decimal purchasePrice, Decimal gstRate);
};

struct DebitNoteSupplier
{
    QString id;
    QString name;
};

struct DebitNoteDraft
{
    std::optional<QString> returnId; // set when editing a stored note
    QString companyId;
    QString returnNumber;
    std::optional<documents::ProposedNumber> proposedNumber; // what the editor proposed
    std::optional<DebitNoteSupplier> supplier;
    QDateTime returnDate = QDateTime::currentDateTime();
    QString notes;
    QList<DebitNoteLine> lines;
    Money discount;
    Decimal billGstPercent; // percent
    QString inputProblem; // a typed figure the number reader refused

    documents::DocumentTotals totals() const;
};

// Where debit-note numbers come from: "DR-" and one more than the highest.
documents::NumberSeries debitNoteSeries();

// "Add at least one item", "Select a supplier", a refused figure or
// "Return number cannot be empty." when the note cannot be saved.
std::optional<QString> debitNoteProblem(const DebitNoteDraft &draft);

} // namespace sorvik::purchases
