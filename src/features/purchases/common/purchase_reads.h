#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// What both purchase editors read besides the catalogue
// (core/items/catalogue_reads.h): the suppliers.
namespace sorvik::purchases {

// The company's suppliers (id, party_name, balance), Z to A, empty names last.
QCoro::Task<QList<QJsonObject>> loadSuppliers(QString companyId);

} // namespace sorvik::purchases
