#pragma once

#include "core/documents/document_numbers.h"

#include "core/documents/document_totals.h"
#include "core/records/party.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A credit note as the editor holds it, and the sums it is saved with.
namespace sorvik::sales {

struct SalesReturnLine
{
    QString itemId;
    QString itemName;
    std::optional<QString> batchId; // none when the product had no batch
    QString batchNo = QStringLiteral("-");
    Decimal quantity = Decimal::fromUnits(Decimal::kScale); // one unit
    Decimal salePrice;
    Decimal gstRate; // percent
    Money totalPrice; // lineTotal(quantity, unit price)

    static SalesReturnLine make(QString itemId, QString itemName, std::optional<QString> batchId,
        QString batchNo, Decimal quantity, Decimal salePrice, Decimal gstRate);
};

using SalesReturnTotals = documents::DocumentTotals;

// The discount lowers every line's tax in proportion; rounded as invoices are.
SalesReturnTotals salesReturnTotals(
    const QList<SalesReturnLine> &lines, Money discount, Decimal billGstPercent);

struct SalesReturnDraft
{
    std::optional<QString> returnId; // set when editing a stored note
    QString companyId;
    QString returnNumber;
    std::optional<documents::ProposedNumber> proposedNumber; // what the editor proposed, if anything
    std::optional<records::Party> customer;
    QDateTime returnDate = QDateTime::currentDateTime();
    QString notes;
    QList<SalesReturnLine> lines;
    Money discount;
    QString inputProblem; // a typed figure the number reader refused
    Decimal billGstPercent; // percent

    SalesReturnTotals totals() const { return salesReturnTotals(lines, discount, billGstPercent); }
};

// "CR-" and the time in milliseconds less its first seven digits: the
// proposal when the stored numbers cannot be read.
QString proposedReturnNumber(qint64 msSinceEpoch);

// The number a new credit note is proposed with, as invoices are: one more
// than the highest "CR-" number among the company's notes (the save moves
// it on should another counter take it first).
QCoro::Task<documents::ProposedNumber> proposeReturnNumber(QString companyId);

// "Add at least one item" or "Select a customer" when the note cannot be saved.
std::optional<QString> salesReturnProblem(const SalesReturnDraft &draft);

} // namespace sorvik::sales
