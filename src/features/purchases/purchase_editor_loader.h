#pragma once

#include "features/purchases/purchase_bill_draft.h"

#include <QJsonObject>
#include <QList>

#include <QCoro/QCoroTask>

// What the bill editor reads: its suppliers, the item catalogue and a stored
// bill to change, plus the rule for its proposed number.
namespace sorvik::purchases {

// The company's suppliers (id, party_name, balance), Z to A, empty names last.
QCoro::Task<QList<QJsonObject>> loadSuppliers(QString companyId);

// The company's items, A to Z, with what the line sheet lists and fills in:
// id, name, sku, current_stock, gst_rate, default_mrp, sale_price, hsn_code.
QCoro::Task<QList<QJsonObject>> loadItemCatalogue(QString companyId);

// A stored bill as the editor holds it.
struct LoadedBill
{
    std::optional<ChosenSupplier> supplier;
    QString billNumber;
    QDateTime billDate;
    Money discount;
    Decimal billTaxPercent;
    QString notes;
    PurchaseItemRows rows;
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
