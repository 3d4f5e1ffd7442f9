#pragma once

#include "features/purchases/purchase_bill_draft.h"

#include <QJsonObject>
#include <QList>

#include <QCoro/QCoroTask>

// What the bill editor reads besides the pickers' lists
// (core/items/catalogue_reads.h): a stored bill to change, and the rule
// for its proposed number.
namespace sorvik::purchases {

// A stored bill as the editor holds it.
struct LoadedBill
{
    std::optional<ChosenSupplier> supplier;
    QString billNumber;
    QDateTime billDate;
    Money discount;
    Decimal billTaxPercent;
    QString notes;
    PurchaseItemRows lines;
};

// The bill and its lines, each line with its item's name, SKU, size and HSN
// and its batch's MRP and selling price ("-" and 0 where gone). Throws
// BackendError.
QCoro::Task<LoadedBill> loadBillForEdit(QString purchaseId);

// The number field's text once the proposal arrives: the proposal, while
// the field still holds the provisional number it showed; else what the
// user typed stays.
QString numberAfterProposal(const QString &fieldText, const QString &provisional, const QString &proposal);

} // namespace sorvik::purchases
