#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// What both purchase editors read: the suppliers and the item catalogue.
namespace sorvik::purchases {

// The company's suppliers (id, party_name, balance), Z to A, empty names last.
QCoro::Task<QList<QJsonObject>> loadSuppliers(QString companyId);

// The company's items, A to Z, with what the line sheets list and fill in:
// id, name, sku, current_stock, gst_rate, default_mrp, sale_price, hsn_code.
QCoro::Task<QList<QJsonObject>> loadItemCatalogue(QString companyId);

} // namespace sorvik::purchases
